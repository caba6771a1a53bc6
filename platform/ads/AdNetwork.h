#pragma once
// The provider behind the advertising layer: an ad network. The game never sees it; it talks
// to BannerView and RewardedAd, and the AdsSystem turns their calls into calls of the network
// and the network's answers into their events.
//
// Contract of a network:
// - It answers every request by posting AdEvents (post() is safe from any thread). The
//   AdsSystem queues them and delivers them in the frame's delivery step, on the main thread,
//   so a network running its own threads or callbacks never reaches game code directly.
// - Each request carries the id of the ad object it is for; answers carry the same id. An
//   object the game has let go is released with releaseBanner / releaseRewarded, and answers
//   that still arrive for it are dropped by the system.
// - The system has already refused what no network may do (showing a video that is not
//   loaded, or twice; loading one that is loading): a network sees only sensible requests.
// - pump runs once a frame on the main thread, in the delivery step before the queued events
//   go out: a network that draws its ads as scene objects (the house ads) does all its scene
//   work there.
//
// The built-in provider is HouseAds. A real network is a second class implementing this one
// and handed to EngineSetup::adNetwork (docs/ads.md).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdsConfig.h"

namespace platform {
class Engine;
}

namespace platform::ads {

using AdId = std::uint64_t;

// The library's standard banner size (320 x 50 on a phone); the only size the game asks for.
enum class AdSize { Banner };
enum class AdPosition { Top };
// A default request: no targeting, no extras. Nothing about the player goes into it.
struct AdRequest {};

struct Reward {
    double amount = 0;
    std::string type;
};

struct AdEvent {
    enum class Kind {
        Initialised,  // the network is ready (ad 0)
        BannerLoaded,
        BannerFailedToLoad,  // message
        Loaded,
        FailedToLoad,  // message
        Opening,
        FailedToShow,  // message
        EarnedReward,  // reward
        Closed,
    };
    Kind kind = Kind::Initialised;
    AdId ad = 0;
    std::string message;
    Reward reward;
};

const char* kindName(AdEvent::Kind kind);

// Where a network's answers go: a queue the system empties on the main thread.
class AdEventQueue {
public:
    void post(AdEvent e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    std::vector<AdEvent> take() {
        std::lock_guard lock(mutex_);
        std::vector<AdEvent> out;
        out.swap(events_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<AdEvent> events_;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // For log lines ("house ads").
    virtual std::string name() const = 0;

    // Once, before any other request; answered with Initialised.
    virtual void initialise(const AdsConfig& config) = 0;

    // A banner of `size` at `position` for the unit; answered with BannerLoaded or
    // BannerFailedToLoad. Loading a banner again refreshes it (and answers again).
    virtual void loadBanner(AdId banner, const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual void setBannerVisible(AdId banner, bool visible) = 0;
    virtual void releaseBanner(AdId banner) = 0;

    // A rewarded video for the unit; answered with Loaded or FailedToLoad.
    virtual void loadRewarded(AdId ad, const std::string& unitId) = 0;
    // Plays a loaded video; answered with Opening, then EarnedReward when it was watched to
    // its end, then Closed; or with FailedToShow.
    virtual void showRewarded(AdId ad) = 0;
    virtual void releaseRewarded(AdId ad) = 0;

    // Each frame, main thread, before the queued events are delivered.
    virtual void pump(Engine& /*engine*/) {}

    // Set by the AdsSystem before initialise.
    void connect(AdEventQueue* queue) { queue_ = queue; }

protected:
    void post(AdEvent e) {
        if (queue_) queue_->post(std::move(e));
    }

private:
    AdEventQueue* queue_ = nullptr;
};

}  // namespace platform::ads
