/*
 * start() finds the left arrow and resets the pulse to full opacity, falling. update() then passes
 * this page's own `num` and `flag` to the shared ArrowPulse step, unless the back key quits first.
 */
#include "game/online/ProfileGameManager2.h"

#include "game/online/ProfileGameManager.h"
#include "game/state/BackKey.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

void ProfileGameManager2::start() {
    auto& e = engine();
    leftArrow = e.findComponent<platform::Image>("Canvas/LeftButton");
    flag = true;
    num = 1;
    ArrowPulse::HidePlayButtonUnlessFirstVisit(e);
}

void ProfileGameManager2::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    ArrowPulse::Step(leftArrow.get(), num, flag, e.deltaTime());
}

}  // namespace game
