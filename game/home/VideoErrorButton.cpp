/*
 * Hides whichever of the two panels it finds, then opens the slot of the shared `buttonNum`.
 * Outside 2 to 5 the panels still close but no slot opens.
 */
#include "game/home/VideoErrorButton.h"

#include "game/home/GoogleAdmobReward.h"
#include "game/home/LockSlots.h"
#include "game/state/FittingValues.h"
#include "platform/engine/Engine.h"

namespace game {

VideoErrorButton::VideoErrorButton() {
    BB_EXPOSE(OnClick);
}

void VideoErrorButton::OnClick() {
    for (const char* path : {kErrorPanelPath, GoogleAdmobReward::kLockPanelPath})
        if (platform::SceneObject* panel = engine().find(path)) panel->setActive(false);
    LockSlots::Open(engine(), FittingValues::buttonNum);
}

}  // namespace game
