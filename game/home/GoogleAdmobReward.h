#pragma once
// Rewarded videos in the costume room: a video watched to its end opens the locked uniform
// slot the player asked for (`FittingGameManager::buttonNum`) for good.
//
// When the scene starts it initialises the advertising library and loads a video. The Yes
// button of the question panel calls UserChoseToWatchAd: a loaded video is shown, otherwise
// "Canvas/ErrorPanel" opens. The earned-reward handler only sets `isRewarded`; the next
// update carries the unlock out (closes "Canvas/LockPanel", stores the mark, hides the lock),
// so two rewards before a frame give one unlock. After every close a new video object
// replaces the old one and starts loading.
//
// Scene: the object "Reward" carrying this behaviour; "Canvas/LockPanel" and
// "Canvas/ErrorPanel" (both inactive when the scene loads); the lock objects of LockSlots.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"

namespace platform::ads {
class RewardedAd;
struct Reward;
}  // namespace platform::ads

namespace game {

class GoogleAdmobReward : public platform::Behaviour {
public:
    static constexpr const char* kLockPanelPath = "Canvas/LockPanel";

    std::string className() const override { return "GoogleAdmobReward"; }
    void start() override;
    void update() override;

    void UserChoseToWatchAd();
    void RequestRewardAd();
    void CreateAndLoadRewardedAd();
    void ShowRewardResult();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const platform::ads::Reward& reward);
    void HandleRewardedAdClosed();

    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
    bool isRewarded = false;

private:
    // A new video object for the rewarded unit, or none without the advertising layer.
    std::shared_ptr<platform::ads::RewardedAd> makeAd();
    void log(const std::string& line);
};

}  // namespace game
