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
    bannerView =
        ads->createBanner(ads->config().bannerUnitId, platform::ads::AdSize::Banner, platform::ads::AdPosition::Top);
    platform::Handle<GoogleAdmobBanner> self = this;
    bannerView->onAdLoaded.addListener(
        [self] {
            if (self) self->HandleOnAdLoaded();
        },
        this);
    bannerView->loadAd(platform::ads::AdRequest{});
    // Loaded for an earlier scene and hidden when it ended: up again before this scene's first
    // frame is drawn, not only when the refresh answers.
    if (bannerView->loaded()) bannerView->show();
}

void GoogleAdmobBanner::HandleOnAdLoaded() {
    if (bannerView) bannerView->show();
}

void GoogleAdmobBanner::onDestroy() {
    // The scene that asked for the banner ends. Hidden here and shown by the next scene that
    // asks in the same load step, so it never flickers between two such scenes.
    if (bannerView && !engine().app().isAndroid()) bannerView->hide();
}

}  // namespace game
