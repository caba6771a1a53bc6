// The advertising layer with a network of the test's own: events posted from another thread
// reach the game on the main thread in the delivery step (before the frame's updates); events
// out of turn or for released objects are dropped; initialisation happens once; the banner is
// released once, when the game ends.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "tests/platform/ads/AdsFixture.h"

namespace {

using namespace adstest;
using platform::Engine;
using platform::EngineSetup;
using platform::Systems;
using platform::ads::AdEvent;
using platform::ads::AdId;

// Records what it was asked; answers loads from a thread of its own, as a network's SDK would.
struct Calls {
    // Entries stay in call order. Banner loads and releases carry the banner's id, as in
    // "loadBanner 7", while the rewarded entries carry none.
    std::vector<std::string> made;
    // Compares whole entries, so a banner call is found only when its id is part of `call`.
    int count(const std::string& call) const {
        int n = 0;
        for (auto& c : made) n += c == call;
        return n;
    }
};

// Each load, show or initialise call is noted on the caller's thread and answered at once with the
// matching success event. Rewards and closings are never sent unasked; a test posts them through
// `postNow`.
class ThreadedNetwork : public platform::ads::AdNetwork {
public:
    explicit ThreadedNetwork(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    std::string name() const override { return "test network"; }
    void initialise(const platform::ads::AdsConfig&) override {
        calls_->made.push_back("initialise");
        answer({AdEvent::Kind::Initialised, 0, {}, {}});
    }
    void loadBanner(AdId id, const std::string&, platform::ads::AdSize, platform::ads::AdPosition) override {
        calls_->made.push_back("loadBanner " + std::to_string(id));
        answer({AdEvent::Kind::BannerLoaded, id, {}, {}});
    }
    void setBannerVisible(AdId, bool visible) override { calls_->made.push_back(visible ? "show" : "hide"); }
    void releaseBanner(AdId id) override { calls_->made.push_back("releaseBanner " + std::to_string(id)); }
    void loadRewarded(AdId id, const std::string&) override {
        calls_->made.push_back("loadRewarded");
        answer({AdEvent::Kind::Loaded, id, {}, {}});
    }
    void showRewarded(AdId id) override {
        calls_->made.push_back("showRewarded");
        answer({AdEvent::Kind::Opening, id, {}, {}});
    }
    void releaseRewarded(AdId) override { calls_->made.push_back("releaseRewarded"); }

    // An answer from the network's own thread.
    void answer(const AdEvent& e) {
        // The join means the event is already posted when the call returns, so a test needs no
        // waiting, yet `post` itself still ran on a foreign thread.
        std::thread([this, e] { post(e); }).join();
    }
    // Posts from the test's own thread, in whatever order the test picks, which is how events out
    // of turn are made.
    void postNow(AdEvent e) { post(std::move(e)); }

private:
    std::shared_ptr<Calls> calls_;
};

// `out` is filled when the engine's setup calls the factory, so the caller's pointer must still
// exist then. It owns nothing and must not be used once the network is gone.
EngineSetup withNetwork(const std::shared_ptr<Calls>& calls, ThreadedNetwork** out) {
    return EngineSetup::headless()
        .with(Systems::Ui | Systems::Ads)
        .adNetwork([calls, out](Engine&, const platform::ads::AdsConfig&) -> std::unique_ptr<platform::ads::AdNetwork> {
            auto n = std::make_unique<ThreadedNetwork>(calls);
            *out = n.get();
            return n;
        });
}

// Notes in its update whether the ad's loaded event had come by then.
class Watcher : public platform::Behaviour {
public:
    void update() override {
        // The negative check keeps the first frame only. Without a `trace` it does nothing, so it
        // can also serve as a plain behaviour.
        if (trace && trace->has("loaded") && seenAtFrame < 0) seenAtFrame = engine().time().frameCount;
    }
    Trace* trace = nullptr;
    std::int64_t seenAtFrame = -1;
};

TEST(AdsSystem, EventsFromTheNetworksThreadReachTheGameOnTheMainThreadBeforeTheUpdates) {
    auto calls = std::make_shared<Calls>();
    ThreadedNetwork* net = nullptr;
    AdsGame g(withNetwork(calls, &net));
    auto* watcher = g.engine.createObject("Watcher")->addComponent<Watcher>();
    Trace t;
    watcher->trace = &t;
    auto ad = g.rewarded(t);
    ad->loadAd();
    EXPECT_TRUE(t.heard.empty()) << "the answer has arrived, but waits for the delivery step";
    g.engine.frame();
    ASSERT_EQ(t.events(), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(t.heard[0].mainThread);
    // Had the delivery come after the updates, the watcher would have noticed one frame later and
    // the two numbers would differ.
    EXPECT_EQ(watcher->seenAtFrame, t.heard[0].frame) << "delivered in step 3, seen by that frame's updates";
}

TEST(AdsSystem, EventsOutOfTurnOrForReleasedAdsAreDropped) {
    auto calls = std::make_shared<Calls>();
    ThreadedNetwork* net = nullptr;
    AdsGame g(withNetwork(calls, &net));
    Trace t;
    auto ad = g.rewarded(t);
    // The id belongs to a live ad, so it is the ad's state, not an unknown id, that gets these two
    // events dropped.
    net->postNow({AdEvent::Kind::Closed, ad->id(), {}, {}});
    net->postNow({AdEvent::Kind::EarnedReward, ad->id(), {}, {2, "Coins"}});
    g.engine.frame();
    EXPECT_TRUE(t.heard.empty()) << "a video that was never shown cannot close or reward";
    EXPECT_TRUE(g.engine.log().contains("'closed' while new, dropped", "ads"));

    ad->loadAd();
    g.engine.frame();
    ad->show();
    g.engine.frame();
    // Both rewards are posted before the same frame, so the second is dropped though no frame
    // separates them.
    net->postNow({AdEvent::Kind::EarnedReward, ad->id(), {}, {2, "Coins"}});
    net->postNow({AdEvent::Kind::EarnedReward, ad->id(), {}, {2, "Coins"}});
    g.engine.frame();
    EXPECT_EQ(t.events(), (std::vector<std::string>{"loaded", "opening", "earned 2 Coins"})) << "one reward per video";

    // The id is saved first because the reset destroys the ad: this was its last owner, as the
    // single release shows.
    const AdId gone = ad->id();
    ad.reset();
    EXPECT_EQ(calls->count("releaseRewarded"), 1);
    net->postNow({AdEvent::Kind::Closed, gone, {}, {}});
    g.engine.frame();  // nothing to deliver it to, nothing breaks
    EXPECT_EQ(g.ads.liveRewardedAds(), 0u);
}

TEST(AdsSystem, InitialisesOnceAndRunsEveryLiveCallbackInTheDeliveryStep) {
    auto calls = std::make_shared<Calls>();
    ThreadedNetwork* net = nullptr;
    AdsGame g(withNetwork(calls, &net));
    int done = 0, ofGone = 0;
    auto* owner = g.engine.createObject("Owner");
    // Only serves as the owner whose life bounds the second callback.
    auto* behaviour = owner->addComponent<Watcher>();
    g.ads.initialise([&] { ++done; });
    g.ads.initialise([&] { ++ofGone; }, behaviour);
    g.ads.initialise([&] { ++done; });
    EXPECT_EQ(calls->count("initialise"), 1);
    EXPECT_EQ(done, 0);
    // Destroyed after the answer was posted but before it is delivered, so of the three callbacks
    // only the first and third run.
    g.engine.destroyImmediate(owner);
    g.engine.frame();
    EXPECT_TRUE(g.ads.initialised());
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ofGone, 0) << "a callback dies with its owner";
    g.ads.initialise([&] { ++done; });
    g.engine.frame();
    EXPECT_EQ(done, 3) << "already initialised: at the next delivery step";
    EXPECT_EQ(calls->count("initialise"), 1);
}

TEST(AdsSystem, TheOneBannerIsReleasedOnceWhenTheGameEnds) {
    auto calls = std::make_shared<Calls>();
    ThreadedNetwork* net = nullptr;
    // Declared outside the block so that it outlives the engine and the advertising layer.
    std::shared_ptr<platform::ads::BannerView> kept;
    {
        AdsGame g(withNetwork(calls, &net));
        // Three passes stand for three scenes: the first stores the banner, the next two must be
        // handed the same one.
        for (int scene = 0; scene < 3; ++scene) {
            auto b = g.ads.createBanner(g.ads.config().bannerUnitId, platform::ads::AdSize::Banner,
                                        platform::ads::AdPosition::Top);
            if (kept) {
                EXPECT_EQ(b, kept);
            }
            kept = b;
            b->loadAd();
            g.engine.frame();
            b->show();
        }
        EXPECT_EQ(calls->count("releaseBanner " + std::to_string(kept->id())), 0) << "scenes never release it";
    }
    // The network is gone by now; its record can still be read because the test shares ownership
    // of `calls`.
    EXPECT_EQ(calls->count("releaseBanner " + std::to_string(kept->id())), 1);
    EXPECT_TRUE(kept->destroyed());
    kept->show();  // the game's last reference outlives the layer harmlessly
    // One show for each of the three passes; the late one never reaches the network.
    EXPECT_EQ(calls->count("show"), 3);
}

}  // namespace
