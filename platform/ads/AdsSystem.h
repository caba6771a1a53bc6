#pragma once
// The advertising layer as an engine system. The game reaches it with
// `engine().system<platform::ads::AdsSystem>()` (none when the engine was set up without ads)
// and gets its ad objects from it: the one banner of the process and rewarded videos.
//
// Its frame slot is the delivery step (step 3): there the network does its frame's work
// (pump), then every event the network posted since the last frame (from any thread) goes to
// its ad object's listeners, on the main thread. An event for an object the game has let go
// is dropped. Nothing of the network ever calls game code outside this step.
//
// The network is HouseAds unless the set-up hands it another (EngineSetup::adNetwork).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/AdEventList.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdsConfig.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/RewardedAd.h"
#include "platform/engine/System.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class AdsSystem : public System {
public:
    // `network` null: the house ads.
    AdsSystem(Engine& engine, AdsConfig config, std::unique_ptr<AdNetwork> network = nullptr);
    ~AdsSystem() override;

    const AdsConfig& config() const { return config_; }
    AdNetwork& network() { return *network_; }

    // Initialises the network the first time; `onComplete` runs in the delivery step once it
    // is ready (at the next one, when it already is). An owner's callback dies with it.
    void initialise(std::function<void()> onComplete = {}, const Object* owner = nullptr);
    bool initialised() const { return initialised_; }

    // The process's banner: made on the first call, the same object after that, so one
    // banner serves every scene. Asking for another unit replaces it (still one).
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position);
    // The banner, if one exists.
    const std::shared_ptr<BannerView>& banner() const { return banner_; }

    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId);
    // Rewarded-video objects the game still holds.
    std::size_t liveRewardedAds() const;

    // Step 3.
    void deliver(Engine& engine) override;

    // For a network's own threads and for tests: queue an event as the network would.
    void post(AdEvent e) { queue_.post(std::move(e)); }

private:
    friend class BannerView;
    friend class RewardedAd;
    void loadBanner(BannerView& b);
    void showBanner(BannerView& b, bool visible);
    void destroyBanner(BannerView& b);
    void loadRewarded(RewardedAd& ad);
    void showRewarded(RewardedAd& ad);
    void releaseRewarded(AdId id);
    // An event the layer makes itself for a request it refuses; it changes no state.
    void refuse(AdId id, AdEvent::Kind kind, std::string message);

    void deliverBanner(const AdEvent& e);
    void deliverRewarded(const AdEvent& e);
    void reportListenerError(const char* event, const char* message);

    Engine& engine_;
    AdsConfig config_;
    std::unique_ptr<AdNetwork> network_;
    AdEventQueue queue_;
    // Refusals wait for the delivery step too, so a refused show is answered the way a
    // network's failure is: never from inside the call that asked.
    std::vector<AdEvent> refusals_;
    bool initialiseRequested_ = false;
    bool initialised_ = false;
    AdEventList<> initCallbacks_;
    std::shared_ptr<BannerView> banner_;
    std::map<AdId, std::weak_ptr<RewardedAd>> rewarded_;
    AdId nextId_ = 1;
};

}  // namespace platform::ads
