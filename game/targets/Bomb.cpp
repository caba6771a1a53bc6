/*
 * Reacts to contacts by the name of the object hit: awake finds the explosion child once, and
 * onContact swaps the bomb's mesh for it.
 */
#include "game/targets/Bomb.h"

#include <string_view>

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void Bomb::awake() {
    obj = sceneObject().child("BigExplosion");
}

// Ground names must match exactly, the others anywhere in the name: "church_02" counts, "Ground2"
// does not.
bool Bomb::Explodes(std::string_view name) {
    return name == "Ground" || name == "Plane" || name.find("civilian") != std::string_view::npos ||
           name.find("church") != std::string_view::npos;
}

void Bomb::onContact(const platform::Collision& collision) {
    if (!collision.sceneObject || !Explodes(collision.sceneObject->name())) return;
    // An explosion that has already retired itself for good leaves the bomb to stop alone.
    if (obj) obj->setActive(true);
    if (auto* mesh = sceneObject().getComponent<platform::MeshRenderer>()) mesh->setEnabled(false);
    if (auto* rb = sceneObject().getComponent<platform::Rigidbody>()) {
        rb->setUseGravity(false);
        // With gravity off alone, the bomb would drift on at its landing speed.
        rb->setVelocity({});
    }
}

}  // namespace game
