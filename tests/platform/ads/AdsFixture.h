#pragma once
// An engine with the UI and the advertising layer, and a trace of what an ad object's
// listeners heard, with the frame and the thread each event came in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdsSystem.h"
#include "platform/ads/HouseAds.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace adstest {

using platform::ads::AdsSystem;
using platform::ads::HouseAds;
using platform::ads::RewardedAd;

struct Trace {
    struct Heard {
        std::string event;
        std::int64_t frame;
        bool mainThread;
    };
    std::vector<Heard> heard;

    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.event);
        return out;
    }
    bool has(const std::string& event) const {
        for (auto& h : heard)
            if (h.event == event) return true;
        return false;
    }
};

struct AdsGame {
    explicit AdsGame(const platform::EngineSetup& setup =
                         platform::EngineSetup::headless().with(platform::Systems::Ui | platform::Systems::Ads))
        : owned(setup.build()), engine(*owned), ads(*engine.system<AdsSystem>()) {}

    HouseAds& house() { return dynamic_cast<HouseAds&>(ads.network()); }

    std::shared_ptr<RewardedAd> rewarded(Trace& trace, const std::string& unit = {}) {
        auto ad = ads.createRewardedAd(unit.empty() ? ads.config().rewardedUnitId : unit);
        const auto main = std::this_thread::get_id();
        platform::Engine* e = &engine;
        auto note = [&trace, e, main](std::string what) {
            trace.heard.push_back({std::move(what), e->time().frameCount, std::this_thread::get_id() == main});
        };
        ad->onAdLoaded.addListener([note] { note("loaded"); });
        ad->onAdFailedToLoad.addListener([note](const std::string& m) { note("failed to load: " + m); });
        ad->onAdOpening.addListener([note] { note("opening"); });
        ad->onAdFailedToShow.addListener([note](const std::string& m) { note("failed to show: " + m); });
        ad->onUserEarnedReward.addListener([note](const platform::ads::Reward& r) {
            note("earned " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        ad->onAdClosed.addListener([note] { note("closed"); });
        return ad;
    }

    // Runs frames until `done` holds (true) or `limit` frames have run (false).
    template <class F>
    bool runUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.frame();
        }
        return done();
    }

    // A press of the video's close button as a player makes it; false when it is not there.
    bool pressClose() {
        auto* b = engine.findComponent<platform::Button>(HouseAds::kCloseButtonPath);
        return b && b->press();
    }
    std::string countdown() const {
        auto* l = engine.findComponent<platform::Label>(HouseAds::kCountdownPath);
        return l ? l->text() : "<none>";
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    AdsSystem& ads;
};

}  // namespace adstest
