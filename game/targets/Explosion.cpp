#include "game/targets/Explosion.h"

#include "platform/engine/Engine.h"

namespace game {

void Explosion::update() {
    // Asked anew every frame; the request of the first frame falls due first, so one
    // delayed removal from that frame is the whole effect.
    if (requested_) return;
    requested_ = true;
    engine().destroy(&sceneObject(), kLifetime);
}

}  // namespace game
