/*
 * Counts frame time up to a limit, then switches "Joy" on and leaves a deferred JoyFalse to switch
 * it off. Each cheer restarts the count and draws the next limit.
 */
#include "game/home/StartHuman.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace game {

StartHuman::StartHuman() {
    BB_EXPOSE(JoyFalse);
}

void StartHuman::start() {
    anim = sceneObject().getComponent<platform::Animator>();
    time = 0;
    limit = 5;
}

void StartHuman::update() {
    time += engine().deltaTime();
    if (time < limit) return;
    if (anim) anim->setBool("Joy", true);
    invoke("JoyFalse", kCheerSeconds);
    time = 0;
    limit = engine().random().range(5.0f, 10.0f);
}

void StartHuman::JoyFalse() {
    if (anim) anim->setBool("Joy", false);
}

}  // namespace game
