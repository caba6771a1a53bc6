/*
 * Stands between the game's ad objects and the ad network. A call on a BannerView or RewardedAd
 * goes to the system, which checks the object's state and passes the request on. Answers come back
 * as events in one queue, and deliver() looks each one up by id, updates the object and then runs
 * its listeners. The system owns the banner but holds rewarded ads only weakly, so a video lives
 * as long as the game keeps it. State is set before listeners run, because a listener may call
 * straight back into the system.
 */
#include "platform/ads/AdsSystem.h"

#include "platform/ads/HouseAds.h"
#include "platform/engine/Engine.h"

namespace platform::ads {

namespace {
constexpr const char* kLog = "ads";

std::string adName(AdId id) {
    return "rewarded ad " + std::to_string(id);
}
}  // namespace

const char* kindName(AdEvent::Kind kind) {
    switch (kind) {
    case AdEvent::Kind::Initialised:
        return "initialised";
    case AdEvent::Kind::BannerLoaded:
        return "banner loaded";
    case AdEvent::Kind::BannerFailedToLoad:
        return "banner failed to load";
    case AdEvent::Kind::Loaded:
        return "loaded";
    case AdEvent::Kind::FailedToLoad:
        return "failed to load";
    case AdEvent::Kind::Opening:
        return "opening";
    case AdEvent::Kind::FailedToShow:
        return "failed to show";
    case AdEvent::Kind::EarnedReward:
        return "earned reward";
    case AdEvent::Kind::Closed:
        return "closed";
    }
    return "?";
}

const char* stateName(RewardedAd::State state) {
    switch (state) {
    case RewardedAd::State::New:
        return "new";
    case RewardedAd::State::Loading:
        return "loading";
    case RewardedAd::State::Loaded:
        return "loaded";
    case RewardedAd::State::FailedToLoad:
        return "failed to load";
    case RewardedAd::State::Showing:
        return "showing";
    case RewardedAd::State::Closed:
        return "closed";
    }
    return "?";
}

// --- The game's objects ---------------------------------------------------------------------

void BannerView::loadAd(const AdRequest&) {
    // system_ is null once the banner was destroyed or the system has gone; requests on such a
    // banner then do nothing.
    if (system_) system_->loadBanner(*this);
}
void BannerView::show() {
    if (system_) system_->showBanner(*this, true);
}
void BannerView::hide() {
    if (system_) system_->showBanner(*this, false);
}
void BannerView::destroy() {
    if (system_) system_->destroyBanner(*this);
}

// Runs when the game drops its last reference. Events still queued for this id then find no object
// and are skipped.
RewardedAd::~RewardedAd() {
    if (system_) system_->releaseRewarded(id_);
}
void RewardedAd::loadAd(const AdRequest&) {
    if (system_) system_->loadRewarded(*this);
}
void RewardedAd::show() {
    if (system_) system_->showRewarded(*this);
}

// --- The system ---------------------------------------------------------------------------

AdsSystem::AdsSystem(Engine& engine, AdsConfig config, std::unique_ptr<AdNetwork> network)
    : System(SystemSlot::Ads), engine_(engine), config_(std::move(config)), network_(std::move(network)) {
    if (!network_) network_ = std::make_unique<HouseAds>(engine_, config_);
    // queue_ is declared after network_, so it exists only once the initialiser list has finished;
    // the network is connected here in the body for that reason.
    network_->connect(&queue_);
}

AdsSystem::~AdsSystem() {
    // The game ends: the banner goes (it is released here, once, not by the scenes that showed
    // it), and the objects the game may still hold stop talking to a system that is gone.
    if (banner_) {
        network_->releaseBanner(banner_->id_);
        banner_->system_ = nullptr;
        banner_.reset();
    }
    // The lock keeps each ad alive until its system_ is null. Its destructor then no longer calls
    // releaseRewarded, which would erase from the map being walked.
    for (auto& [id, weak] : rewarded_)
        if (auto ad = weak.lock()) {
            network_->releaseRewarded(id);
            ad->system_ = nullptr;
        }
    // Members are destroyed in reverse order, so queue_ goes before network_. The network has to
    // let go of the queue while both still exist.
    network_->connect(nullptr);
}

void AdsSystem::initialise(std::function<void()> onComplete, const Object* owner) {
    // The callback is stored even when the network was asked before: deliver() runs it once
    // initialised_ is true, so a second caller is answered too.
    if (onComplete) initCallbacks_.addListener(std::move(onComplete), owner);
    if (initialiseRequested_) return;
    initialiseRequested_ = true;
    engine_.log().info(kLog, network_->name() + ": initialising for " + config_.appId);
    network_->initialise(config_);
}

std::shared_ptr<BannerView> AdsSystem::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
    // Unit, size and position must all match; a change in one of them makes a new banner with a
    // new id.
    if (banner_ && banner_->unitId_ == unitId && banner_->size_ == size && banner_->position_ == position)
        return banner_;
    if (banner_) {
        engine_.log().info(kLog, "banner for " + banner_->unitId_ + " replaced by one for " + unitId);
        destroyBanner(*banner_);
    }
    // Banners and rewarded ads draw ids from one counter starting at 1, so an id names one object
    // of either sort and 0 stays free for "none".
    banner_ = std::make_shared<BannerView>(this, nextId_++, unitId, size, position);
    return banner_;
}

std::shared_ptr<RewardedAd> AdsSystem::createRewardedAd(const std::string& unitId) {
    auto ad = std::make_shared<RewardedAd>(this, nextId_++, unitId);
    rewarded_[ad->id_] = ad;
    return ad;
}

std::size_t AdsSystem::liveRewardedAds() const {
    std::size_t n = 0;
    for (auto& [id, weak] : rewarded_)
        if (!weak.expired()) ++n;
    return n;
}

void AdsSystem::loadBanner(BannerView& b) {
    if (b.loading_) return;  // one answer is on its way
    b.loading_ = true;
    network_->loadBanner(b.id_, b.unitId_, b.size_, b.position_);
}

void AdsSystem::showBanner(BannerView& b, bool visible) {
    // Records the wish, not what is on screen: shown_ can be true before a load has been answered.
    b.shown_ = visible;
    network_->setBannerVisible(b.id_, visible);
}

void AdsSystem::destroyBanner(BannerView& b) {
    network_->releaseBanner(b.id_);
    b.system_ = nullptr;
    b.loaded_ = b.loading_ = b.shown_ = false;
    // This comes last because it may drop the final reference and free b; nothing may touch b
    // afterwards.
    if (banner_.get() == &b) banner_.reset();
}

void AdsSystem::loadRewarded(RewardedAd& ad) {
    using S = RewardedAd::State;
    switch (ad.state_) {
    case S::New:
    case S::FailedToLoad:
        // Only a new ad or one whose load failed reaches the network, so a failed load can be
        // retried on the same object.
        ad.state_ = S::Loading;
        network_->loadRewarded(ad.id_, ad.unitId_);
        return;
    case S::Loading:
    case S::Loaded:
        return;  // already on its way, or there
    case S::Showing:
    case S::Closed:
        refuse(ad.id_, AdEvent::Kind::FailedToLoad, "a rewarded ad plays once; make a new one for the next video");
        return;
    }
}

void AdsSystem::showRewarded(RewardedAd& ad) {
    using S = RewardedAd::State;
    // Leaving Loaded here makes a second show() before the answer a refusal, not a second request
    // to the network.
    if (ad.state_ != S::Loaded) {
        refuse(ad.id_, AdEvent::Kind::FailedToShow,
               ad.state_ == S::Showing || ad.state_ == S::Closed ? "the ad was shown already" : "the ad is not loaded");
        return;
    }
    ad.state_ = S::Showing;
    network_->showRewarded(ad.id_);
}

void AdsSystem::releaseRewarded(AdId id) {
    // With the entry gone, deliver() and deliverRewarded() find nothing for this id and skip its
    // events.
    rewarded_.erase(id);
    network_->releaseRewarded(id);
}

void AdsSystem::refuse(AdId id, AdEvent::Kind kind, std::string message) {
    AdEvent e;
    e.kind = kind;
    e.ad = id;
    e.message = std::move(message);
    refusals_.push_back(std::move(e));
}

void AdsSystem::reportListenerError(const char* event, const char* message) {
    engine_.log().error(kLog, std::string("a listener of '") + event + "' failed: " + message);
}

void AdsSystem::deliver(Engine& engine) {
    // The network works first, so what it posts during pump is taken from the queue in this same
    // step.
    network_->pump(engine);
    // Only what arrived before this step: events posted by the listeners below (a closed
    // handler loading the next video) are answered in a later frame.
    std::vector<AdEvent> events = queue_.take();
    std::vector<AdEvent> refused;
    // Swapped out for the same reason as the queue: a listener that triggers another refusal fills
    // the fresh list, which waits for the next step.
    refused.swap(refusals_);

    for (const AdEvent& e : events) {
        switch (e.kind) {
        case AdEvent::Kind::Initialised:
            if (!initialised_) engine_.log().info(kLog, network_->name() + ": initialised");
            initialised_ = true;
            break;
        case AdEvent::Kind::BannerLoaded:
        case AdEvent::Kind::BannerFailedToLoad:
            deliverBanner(e);
            break;
        default:
            deliverRewarded(e);
            break;
        }
    }
    for (const AdEvent& e : refused) {
        auto it = rewarded_.find(e.ad);
        // The locked pointer keeps the ad alive while its listeners run, even if one of them drops
        // the game's last reference.
        std::shared_ptr<RewardedAd> ad = it == rewarded_.end() ? nullptr : it->second.lock();
        if (!ad) continue;
        engine_.log().info(kLog, adName(e.ad) + ": " + kindName(e.kind) + ": " + e.message);
        auto onError = [&](const char* m) { reportListenerError(kindName(e.kind), m); };
        if (e.kind == AdEvent::Kind::FailedToShow)
            ad->onAdFailedToShow.invoke(onError, e.message);
        else
            ad->onAdFailedToLoad.invoke(onError, e.message);
    }
    // Comes after the event loop, so an Initialised event taken in this step already counts. The
    // list is swapped out first: each callback runs once, and one added by a running callback
    // waits for the next step.
    if (initialised_ && initCallbacks_.listenerCount() > 0) {
        AdEventList<> callbacks;
        std::swap(callbacks, initCallbacks_);
        callbacks.invoke([&](const char* m) { reportListenerError("initialised", m); });
    }
}

void AdsSystem::deliverBanner(const AdEvent& e) {
    // A copy, not a reference: a listener may destroy or replace the banner, and the object must
    // outlive the calls below.
    std::shared_ptr<BannerView> b = banner_;
    if (!b || b->id_ != e.ad) return;  // a banner that was released since
    auto onError = [&](const char* m) { reportListenerError(kindName(e.kind), m); };
    // Cleared before the listeners run, so one of them may call loadAd() again at once; loadBanner
    // would otherwise ignore it.
    b->loading_ = false;
    if (e.kind == AdEvent::Kind::BannerLoaded) {
        if (!b->loaded_) engine_.log().info(kLog, "banner loaded for " + b->unitId_);
        b->loaded_ = true;
        b->onAdLoaded.invoke(onError);
    } else {
        // A failed refresh keeps the banner already shown.
        engine_.log().info(kLog, "banner failed to load: " + e.message);
        b->onAdFailedToLoad.invoke(onError, e.message);
    }
}

void AdsSystem::deliverRewarded(const AdEvent& e) {
    auto it = rewarded_.find(e.ad);
    std::shared_ptr<RewardedAd> ad = it == rewarded_.end() ? nullptr : it->second.lock();
    if (!ad) return;
    using S = RewardedAd::State;
    using K = AdEvent::Kind;
    // A network that answers out of turn (a late or doubled answer) is not believed: the
    // object's state decides which events it can still have.
    const bool fits =
        (e.kind == K::Loaded || e.kind == K::FailedToLoad) ? ad->state_ == S::Loading : ad->state_ == S::Showing;
    // Load answers need Loading, the other kinds need Showing. A second Loaded finds the ad in
    // Loaded and is dropped, as is a reward that arrives after Closed.
    if (!fits) {
        engine_.log().warning(
            kLog, adName(e.ad) + ": '" + kindName(e.kind) + "' while " + stateName(ad->state_) + ", dropped");
        return;
    }
    std::string line = adName(e.ad) + ": " + kindName(e.kind);
    if (!e.message.empty()) line += ": " + e.message;
    engine_.log().info(kLog, line);
    auto onError = [&](const char* m) { reportListenerError(kindName(e.kind), m); };
    switch (e.kind) {
    case K::Loaded:
        // Set before the listeners, so an onAdLoaded handler can call show() directly and pass the
        // check in showRewarded.
        ad->state_ = S::Loaded;
        ad->onAdLoaded.invoke(onError);
        break;
    case K::FailedToLoad:
        ad->state_ = S::FailedToLoad;
        ad->onAdFailedToLoad.invoke(onError, e.message);
        break;
    case K::Opening:
        ad->onAdOpening.invoke(onError);
        break;
    case K::FailedToShow:
        // Nothing was shown: the video is still there to show.
        ad->state_ = S::Loaded;
        ad->onAdFailedToShow.invoke(onError, e.message);
        break;
    case K::EarnedReward:
        if (ad->earned_) return;  // one reward per video
        // The state stays Showing after the reward, since Closed is still to come and is accepted
        // only in that state.
        ad->earned_ = true;
        ad->onUserEarnedReward.invoke(onError, e.reward);
        break;
    case K::Closed:
        // Closed is final: loadRewarded and showRewarded both refuse it, so the next video needs a
        // new object.
        ad->state_ = S::Closed;
        ad->onAdClosed.invoke(onError);
        break;
    default:
        break;
    }
}

}  // namespace platform::ads
