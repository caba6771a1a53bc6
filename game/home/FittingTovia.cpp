/*
 * Each frame the stick's two axes become a step, a turn and the animator's flag. A missing
 * joystick counts as centred, and without an animator she still walks.
 */
#include "game/home/FittingTovia.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void FittingTovia::start() {
    anim = sceneObject().getComponent<platform::Animator>();
}

void FittingTovia::update() {
    const float h = _joystick ? _joystick->horizontal() : 0.0f;
    const float v = _joystick ? _joystick->vertical() : 0.0f;
    platform::Animator* a = anim.get();
    const bool posing = a && (a->isInState("Base Layer.Jump") || a->isInState("Base Layer.Rest") ||
                              a->isInState("Base Layer.Pitching"));
    if ((h != 0 || v != 0) && !posing) {
        platform::Transform& t = transform();
        // The step uses the facing from before the turn, so a new direction moves her from the
        // next frame on. How far the stick is pushed does not matter: a 0.02 s frame gives 0.06 m.
        t.translate(t.forward() * (kSpeed * engine().deltaTime()), platform::Space::World);
        t.setLocalRotation(platform::Quat::lookRotation({h, 0, v}, platform::Vec3::up()));
        if (a) a->setBool("Move", true);
    } else if (a) {
        // Also reached when a pose blocks a pushed stick.
        a->setBool("Move", false);
    }
}

}  // namespace game
