#include "game/targets/Tanker.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"

namespace game {

void Tanker::onTriggerEnter(platform::Collider& other) {
    // The balls are the objects named "...Sphere...": their colliders are trigger volumes.
    if (other.sceneObject().name().find("Sphere") == std::string::npos) return;
    if (platform::SceneObject* fire = sceneObject().child("BigExplosion")) fire->setActive(true);
}

}  // namespace game
