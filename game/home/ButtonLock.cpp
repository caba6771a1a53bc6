/*
 * Starts the unlock of a uniform slot: the number noted here is the one GoogleAdmobReward later
 * hands to LockSlots::Open.
 */
#include "game/home/ButtonLock.h"

#include "game/home/LockSlots.h"
#include "game/state/FittingValues.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonLock::ButtonLock() {
    BB_EXPOSE(OnClick);
}

void ButtonLock::OnClick() {
    platform::SceneObject* canvas = engine().find("Canvas");
    // Reached through the shown canvas, since a path would not find the closed panel.
    if (platform::SceneObject* panel = canvas ? canvas->child("LockPanel") : nullptr)
        panel->setActive(true);
    else
        engine().log().warning(className(), "no Canvas/LockPanel to open");
    if (int n = LockSlots::ButtonNumOf(sceneObject().name()); n != 0) FittingValues::buttonNum = n;
}

}  // namespace game
