/*
 * Carries a rewarded video from loading to the unlock. The video's events come in through
 * listeners that hold a handle to the behaviour, and the reward event leaves only a flag for
 * update to act on. The unlock takes its slot from the shared `buttonNum`, which the lock button
 * sets beforehand. Closing a video loads the next, so the cycle goes on while the scene lives.
 */
#include "game/home/GoogleAdmobReward.h"

#include <charconv>

#include "game/home/LockSlots.h"
#include "game/state/FittingValues.h"
#include "platform/ads/AdsSystem.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {

// The amount as decimal text, shortest form ("1", "2.5").
std::string decimal(double v) {
    char buf[64];
    // to_chars writes no terminating zero, so the text is built from the start and end pointers.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// A listener that calls the behaviour's method while it lives.
template <class... A>
auto to(GoogleAdmobReward* self, void (GoogleAdmobReward::*method)(A...)) {
    // The listener keeps a handle instead of the bare pointer, so an event that arrives after the
    // behaviour is gone does nothing.
    platform::Handle<GoogleAdmobReward> h = self;
    return [h, method](A... args) {
        if (GoogleAdmobReward* b = h.get()) (b->*method)(args...);
    };
}

}  // namespace

void GoogleAdmobReward::log(const std::string& line) {
    engine().log().info(className(), line);
}

// Callers must check for null, which is the result without the advertising layer.
std::shared_ptr<platform::ads::RewardedAd> GoogleAdmobReward::makeAd() {
    auto* ads = engine().system<platform::ads::AdsSystem>();
    return ads ? ads->createRewardedAd(ads->config().rewardedUnitId) : nullptr;
}

void GoogleAdmobReward::start() {
    if (auto* ads = engine().system<platform::ads::AdsSystem>()) ads->initialise([] {}, this);
    // The request follows at once and does not wait for the initialise callback, which is empty.
    RequestRewardAd();
}

void GoogleAdmobReward::update() {
    if (isRewarded) {
        // Cleared before the unlock runs, so one flag leads to one unlock and later frames do
        // nothing.
        isRewarded = false;
        ShowRewardResult();
    }
}

void GoogleAdmobReward::RequestRewardAd() {
    rewardedAd = makeAd();
    if (!rewardedAd) return;
    rewardedAd->onAdLoaded.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdLoaded), this);
    rewardedAd->onAdFailedToLoad.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdFailedToLoad), this);
    rewardedAd->onAdOpening.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdOpening), this);
    rewardedAd->onAdFailedToShow.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdFailedToShow), this);
    rewardedAd->onUserEarnedReward.addListener(to(this, &GoogleAdmobReward::HandleUserEarnedReward), this);
    rewardedAd->onAdClosed.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdClosed), this);
    // Loading starts after the listeners are in place, so an early answer is not missed.
    rewardedAd->loadAd(platform::ads::AdRequest{});
}

void GoogleAdmobReward::CreateAndLoadRewardedAd() {
    // The next video has only these three: its load and show failures go unlogged here.
    rewardedAd = makeAd();
    if (!rewardedAd) return;
    rewardedAd->onAdLoaded.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdLoaded), this);
    rewardedAd->onUserEarnedReward.addListener(to(this, &GoogleAdmobReward::HandleUserEarnedReward), this);
    // Listening for the close here too keeps the chain going: each replacement video brings the
    // next one when it closes.
    rewardedAd->onAdClosed.addListener(to(this, &GoogleAdmobReward::HandleRewardedAdClosed), this);
    rewardedAd->loadAd(platform::ads::AdRequest{});
}

void GoogleAdmobReward::ShowRewardResult() {
    if (platform::SceneObject* panel = engine().find(kLockPanelPath)) panel->setActive(false);
    // With `buttonNum` at 2 this stores "watch2" as 1 and hides "LockImage8" and "LockButton8"; a
    // number without a slot changes nothing.
    LockSlots::Open(engine(), FittingValues::buttonNum);
}

void GoogleAdmobReward::UserChoseToWatchAd() {
    // A video still loading, one that failed to load and a missing one all lead to the error
    // panel.
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    platform::SceneObject* canvas = engine().find("Canvas");
    // The panel is inactive until now, so it is looked up as a child of the canvas and not by
    // path.
    platform::SceneObject* error = canvas ? canvas->child("ErrorPanel") : nullptr;
    if (error)
        error->setActive(true);
    else
        engine().log().warning(className(), "no Canvas/ErrorPanel to show");
}

void GoogleAdmobReward::HandleRewardedAdLoaded() {
    log("HandleRewardedAdLoaded event received");
}

void GoogleAdmobReward::HandleRewardedAdFailedToLoad(const std::string& message) {
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void GoogleAdmobReward::HandleRewardedAdOpening() {
    log("HandleRewardedAdOpening event received");
}

void GoogleAdmobReward::HandleRewardedAdFailedToShow(const std::string& message) {
    log("HandleRewardedAdFailedToShow event received with message: " + message);
}

void GoogleAdmobReward::HandleUserEarnedReward(const platform::ads::Reward& reward) {
    log("HandleRewardedAdRewarded event received for " + decimal(reward.amount) + " " + reward.type);
    // The amount and type are only logged; any reward opens the one slot.
    isRewarded = true;
}

void GoogleAdmobReward::HandleRewardedAdClosed() {
    log("HandleRewardedAdClosed event received");
    // `isRewarded` belongs to the behaviour and not to the video, so replacing the video keeps a
    // reward that update has not handled yet.
    CreateAndLoadRewardedAd();
}

}  // namespace game
