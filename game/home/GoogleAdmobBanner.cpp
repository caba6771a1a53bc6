#include "game/home/GoogleAdmobBanner.h"

#include "platform/ads/AdsSystem.h"
#include "platform/engine/Engine.h"

namespace game {

void GoogleAdmobBanner::start() {
    auto* ads = engine().system<platform::ads::AdsSystem>();
    if (!ads) return;
    ads->initialise([] {}, this);
    RequestBanner();
}

void GoogleAdmobBanner::RequestBanner() {
    auto* ads = engine().system<platform::ads::AdsSystem>();
    if (!ads) return;
    bannerView = ads->createBanner(ads->config().bannerUnitId, platform::ads::AdSize::Banner,
                                   platform::ads::AdPosition::Top);
    platform::Handle<GoogleAdmobBanner> self = this;
    bannerView->onAdLoaded.addListener(
        [self] {
            if (self) self->HandleOnAdLoaded();
        },
        this);
    bannerView->loadAd(platform::ads::AdRequest{});
}

void GoogleAdmobBanner::HandleOnAdLoaded() {
    if (bannerView) bannerView->show();
}

} // namespace game
