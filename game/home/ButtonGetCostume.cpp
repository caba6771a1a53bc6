/*
 * Passes the answer to the unlock question on. Yes leaves the panel open, because
 * GoogleAdmobReward closes it once a reward has been earned.
 */
#include "game/home/ButtonGetCostume.h"

#include "game/home/GoogleAdmobReward.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonGetCostume::ButtonGetCostume() {
    BB_EXPOSE(OnClick);
}

void ButtonGetCostume::OnClick() {
    const std::string& name = sceneObject().name();
    if (name == "YesButton") {
        if (auto* reward = engine().findComponent<GoogleAdmobReward>("Reward"))
            reward->UserChoseToWatchAd();
        else
            engine().log().warning(className(), "no GoogleAdmobReward on 'Reward'");
    } else if (name == "NoButton") {
        // A path finds shown objects only, which is enough here: the panel is open while its
        // button is clicked.
        if (platform::SceneObject* panel = engine().find(GoogleAdmobReward::kLockPanelPath)) panel->setActive(false);
    }
}

}  // namespace game
