#pragma once
// The banner: one strip at the top of the screen, one per process. AdsSystem::createBanner
// hands every scene that asks the same banner, so scenes that each "create" one on start do
// not pile banners up; the system holds it until the game ends (or destroy()).
//
//   auto banner = ads.createBanner(ads.config().bannerUnitId, AdSize::Banner, AdPosition::Top);
//   banner->onAdLoaded.addListener([banner] { banner->show(); }, this);
//   banner->loadAd();
#include <memory>
#include <string>

#include "platform/ads/AdEventList.h"
#include "platform/ads/AdNetwork.h"

namespace platform::ads {

class AdsSystem;

class BannerView {
public:
    AdEventList<> onAdLoaded;
    AdEventList<const std::string&> onAdFailedToLoad;

    // Asks the network for a banner (again: a refresh, which keeps the shown one meanwhile).
    // The answer is onAdLoaded or onAdFailedToLoad, in a later delivery step.
    void loadAd(const AdRequest& request = {});
    // Shown while loaded and not hidden.
    void show();
    void hide();
    // Releases the banner; the next createBanner makes a new one.
    void destroy();

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }
    bool shown() const { return shown_; }
    bool destroyed() const { return system_ == nullptr; }
    AdId id() const { return id_; }

    BannerView(AdsSystem* system, AdId id, std::string unitId, AdSize size, AdPosition position)
        : system_(system), id_(id), unitId_(std::move(unitId)), size_(size), position_(position) {}

private:
    friend class AdsSystem;
    AdsSystem* system_;
    AdId id_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool loading_ = false;
    bool shown_ = false;
};

}  // namespace platform::ads
