/*
 * Repeats a shot from a timer: start finds the flash and ball and records the muzzle position,
 * update adds up frame time until a cycle is full, then fires and schedules EraceExplosion to hide
 * the flash.
 */
#include "game/targets/Cannon.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace game {

Cannon::Cannon() {
    BB_EXPOSE(EraceExplosion);
}

void Cannon::start() {
    obj = sceneObject().child("SmallExplosion");
    obj2 = sceneObject().child("Round_shot");
    // A draw of 1.5 leaves 5.5 s until the first shot.
    time = engine().random().range(0.0f, kStartSpread);
    if (obj) startPos = obj->transform().position();
}

void Cannon::update() {
    time += engine().deltaTime();
    if (time < kCycle) return;
    if (obj) obj->setActive(true);
    if (obj2) {
        if (auto* mesh = obj2->getComponent<platform::MeshRenderer>()) mesh->setEnabled(true);
        obj2->transform().setPosition(startPos);
        // The ball keeps whatever velocity it had: the push adds to it.
        if (auto* rb = obj2->getComponent<platform::Rigidbody>()) {
            rb->setUseGravity(true);
            rb->addForce(kShot);
        }
    }
    invoke("EraceExplosion", kFlashTime);
    // Dropping the overshoot means a cycle can run slightly over 7 s but never under.
    time = 0;
}

void Cannon::EraceExplosion() {
    if (obj) obj->setActive(false);
}

}  // namespace game
