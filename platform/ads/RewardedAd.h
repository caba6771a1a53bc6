#pragma once
// One rewarded video: load it, and once it is loaded show it once. Its events come in the
// frame's delivery step on the main thread:
//   load:  onAdLoaded | onAdFailedToLoad(message)
//   show:  onAdOpening, then onUserEarnedReward(reward) if it was watched to the end, then
//          onAdClosed; or onAdFailedToShow(message)
// Showing one that is not loaded (or was shown already) fails to show; a video shown once is
// used up, and the game makes a new object for the next one. Letting the last reference go
// releases it with the network; answers still on their way are dropped.
#include <memory>
#include <string>

#include "platform/ads/AdEventList.h"
#include "platform/ads/AdNetwork.h"

namespace platform::ads {

class AdsSystem;

class RewardedAd {
public:
    enum class State { New, Loading, Loaded, FailedToLoad, Showing, Closed };

    AdEventList<> onAdLoaded;
    AdEventList<const std::string&> onAdFailedToLoad;
    AdEventList<> onAdOpening;
    AdEventList<const std::string&> onAdFailedToShow;
    AdEventList<const Reward&> onUserEarnedReward;
    AdEventList<> onAdClosed;

    RewardedAd(AdsSystem* system, AdId id, std::string unitId) : system_(system), id_(id), unitId_(std::move(unitId)) {}
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void loadAd(const AdRequest& request = {});
    // True when a video is ready to show.
    bool isLoaded() const { return state_ == State::Loaded; }
    void show();

    State state() const { return state_; }
    bool rewardEarned() const { return earned_; }
    const std::string& unitId() const { return unitId_; }
    AdId id() const { return id_; }

private:
    friend class AdsSystem;
    AdsSystem* system_;
    AdId id_;
    std::string unitId_;
    State state_ = State::New;
    bool earned_ = false;
};

const char* stateName(RewardedAd::State state);

}  // namespace platform::ads
