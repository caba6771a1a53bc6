#include "game/targets/ShotExplosion.h"

#include "platform/engine/SceneObject.h"

namespace game {

ShotExplosion::ShotExplosion() {
    BB_EXPOSE(EraceExplosion);
}

void ShotExplosion::update() {
    // Requested every frame while shown; the first request of this showing falls due first.
    if (requested_) return;
    requested_ = true;
    invoke("EraceExplosion", kShowTime);
}

void ShotExplosion::EraceExplosion() {
    sceneObject().setActive(false);
}

void ShotExplosion::onDisable() {
    // Shown again later, it must stay its full second from then on.
    if (requested_) cancelInvoke("EraceExplosion");
    requested_ = false;
}

}  // namespace game
