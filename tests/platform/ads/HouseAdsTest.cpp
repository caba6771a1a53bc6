// The house network: loads answered after their latency in game time, a video that earns its
// reward only when it ran to its end, no fill, the requests the layer refuses, and one banner
// for the whole run.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ads/AdsFixture.h"

namespace {

using namespace adstest;
using platform::Engine;
using platform::EngineSetup;
using platform::Systems;

// Both counts rest on 60 frames per game second: 30 / 60 = 0.5 s and 300 / 60 = 5 s. The exact
// comparisons below fail if the frame time or the network's timings change without these.
constexpr int kLoadFrames = 30;    // 0.5 s
constexpr int kVideoFrames = 300;  // 5 s

TEST(HouseAds, AVideoWatchedToItsEndEarnsItsRewardThenCloses) {
    AdsGame g;
    // The game's own screen: one button over all of it.
    auto* canvas = g.engine.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    auto* under = g.engine.createObject("Under", canvas);
    under->addComponent<platform::RectTransform>()->fillParent();
    under->addComponent<platform::Image>();
    int gameClicks = 0;
    under->addComponent<platform::Button>()->onClick.addListener([&] { ++gameClicks; });
    // Each tap also runs one frame, which counts against the video's 300.
    auto tap = [&] {
        g.engine.system<platform::UiSystem>()->setPointer({{540, 960}, true, false, true});
        g.engine.frame();
    };
    Trace t;
    auto ad = g.rewarded(t);
    ad->loadAd();
    // Taken after the request and before any frame, so the difference below counts just the frames
    // the load waited for.
    const std::int64_t asked = g.engine.time().frameCount;
    ASSERT_TRUE(g.runUntil([&] { return ad->isLoaded(); }));
    EXPECT_EQ(g.engine.time().frameCount - asked, kLoadFrames) << "the load answers after its latency, in game time";
    EXPECT_EQ(t.events(), std::vector<std::string>{"loaded"});

    ad->show();
    EXPECT_FALSE(t.has("opening")) << "events come in the delivery step, never from inside the call";
    EXPECT_FALSE(ad->isLoaded()) << "a video being shown is not ready to show again";
    g.engine.frame();
    // The countdown is measured from the frame that delivered "opening", not from the call to
    // show(), which came one frame earlier.
    const std::int64_t opened = g.engine.time().frameCount;
    EXPECT_TRUE(t.has("opening"));
    ASSERT_NE(g.engine.find(HouseAds::kVideoPath), nullptr) << "the video covers the screen";
    EXPECT_EQ(g.countdown(), "REWARD IN 5 s  /  報酬まであと 5 秒");
    tap();
    EXPECT_EQ(gameClicks, 0) << "the video takes every touch";

    // The tap used one frame, so 1 + 268 = 269 of the 300 have run. The 31 left are about 0.52 s,
    // which must still read as 1 and not as 0.
    g.engine.runFrames(kVideoFrames - 32);
    EXPECT_EQ(g.house().secondsLeft(), 1);
    EXPECT_EQ(g.countdown(), "REWARD IN 1 s  /  報酬まであと 1 秒");
    EXPECT_FALSE(t.has("earned 1 Reward"));
    // Waiting for the event instead of running a fixed number of frames lets the next check find
    // the exact frame of the reward, neither early nor late.
    ASSERT_TRUE(g.runUntil([&] { return t.has("earned 1 Reward"); }));
    EXPECT_EQ(g.engine.time().frameCount - opened, kVideoFrames) << "earned exactly when the countdown ran out";
    EXPECT_EQ(g.countdown(), "REWARD EARNED!  /  報酬を獲得しました");
    EXPECT_NE(g.engine.find(HouseAds::kVideoPath), nullptr) << "the player closes it";

    // Closing is also reported through the delivery step, so a frame has to run before "closed"
    // can be in the trace.
    ASSERT_TRUE(g.pressClose());
    g.engine.frame();
    EXPECT_EQ(t.events(), (std::vector<std::string>{"loaded", "opening", "earned 1 Reward", "closed"}));
    EXPECT_EQ(g.engine.find(HouseAds::kVideoPath), nullptr);
    for (auto& h : t.heard) EXPECT_TRUE(h.mainThread) << h.event;
    tap();
    EXPECT_EQ(gameClicks, 1) << "the game's screen is back";

    // The ad object outlives its video. Showing it again without a new load is refused, and that
    // answer too needs a frame to arrive.
    ad->show();
    g.engine.frame();
    EXPECT_TRUE(t.has("failed to show: the ad was shown already")) << "a video plays once";
}

TEST(HouseAds, ClosingBeforeTheEndGivesNoReward) {
    AdsGame g;
    Trace t;
    auto ad = g.rewarded(t);
    ad->loadAd();
    ASSERT_TRUE(g.runUntil([&] { return ad->isLoaded(); }));
    ad->show();
    // The first of these 299 frames opens the video, so 298 of its 300 have played: as late as
    // possible without touching the reward.
    g.engine.runFrames(kVideoFrames - 1);
    ASSERT_TRUE(g.pressClose()) << "the close button is there from the start";
    g.engine.frame();
    EXPECT_EQ(t.events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(ad->rewardEarned());
    // Another full video length: a countdown that went on running after the close would reach its
    // end in here and be caught.
    g.engine.runFrames(kVideoFrames);
    EXPECT_FALSE(t.has("earned 1 Reward")) << "no reward arrives after the close";

    // The next video is a new object, which loads and plays as the first did.
    Trace t2;
    // It gets a trace of its own, so events of the closed video cannot satisfy the waits below.
    auto next = g.rewarded(t2);
    next->loadAd();
    ASSERT_TRUE(g.runUntil([&] { return next->isLoaded(); }));
    next->show();
    ASSERT_TRUE(g.runUntil([&] { return t2.has("earned 1 Reward"); }));
}

TEST(HouseAds, WithoutFillEveryLoadFails) {
    // The ad units stay the configured ones, so the loads fail for want of fill and not because
    // the unit is unknown.
    AdsGame g(EngineSetup::headless().with(Systems::Ui | Systems::Ads).adFill(false));
    Trace t;
    auto ad = g.rewarded(t);
    ad->loadAd();
    auto banner =
        g.ads.createBanner(g.ads.config().bannerUnitId, platform::ads::AdSize::Banner, platform::ads::AdPosition::Top);
    std::string bannerFailure;
    banner->onAdFailedToLoad.addListener([&](const std::string& m) { bannerFailure = m; });
    banner->loadAd();
    // Asked for while the load is still pending: the wish to be visible must not put up an empty
    // banner when the load then fails.
    banner->show();
    // The latency is 30 frames; the 5 extra are slack, as this test checks the answers and not
    // their exact frame.
    g.engine.runFrames(kLoadFrames + 5);
    EXPECT_EQ(t.events(), std::vector<std::string>{std::string("failed to load: ") + HouseAds::kNoFill});
    EXPECT_EQ(bannerFailure, HouseAds::kNoFill);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(banner->loaded());
    EXPECT_FALSE(g.house().bannerOnScreen()) << "no banner without an ad to fill it";

    // A failed load leaves the ad as if it had never been loaded, so show() is refused with the
    // same message as in the next test.
    ad->show();
    g.engine.frame();
    EXPECT_TRUE(t.has("failed to show: the ad is not loaded"));
    EXPECT_EQ(g.engine.find(HouseAds::kVideoPath), nullptr);
}

TEST(HouseAds, RefusedRequestsAreAnsweredInTheDeliveryStep) {
    AdsGame g;
    // Shown before it was loaded.
    Trace early;
    auto ad = g.rewarded(early);
    ad->show();
    EXPECT_TRUE(early.heard.empty());
    g.engine.frame();
    EXPECT_EQ(early.events(), std::vector<std::string>{"failed to show: the ad is not loaded"});

    // A unit the network does not serve.
    Trace stranger;
    auto other = g.rewarded(stranger, "someone-elses-unit");
    other->loadAd();
    // Runs the whole load latency, so the single expected event also shows that no second answer
    // follows the refusal in that time.
    g.engine.runFrames(kLoadFrames);
    EXPECT_EQ(stranger.events(), std::vector<std::string>{"failed to load: unknown ad unit 'someone-elses-unit'"});

    // A second video while one plays: it fails to show and stays ready; the first plays on.
    Trace first, second;
    auto a = g.rewarded(first);
    auto b = g.rewarded(second);
    a->loadAd();
    b->loadAd();
    ASSERT_TRUE(g.runUntil([&] { return a->isLoaded() && b->isLoaded(); }));
    a->show();
    // This frame puts the first video on screen before the second one asks, so the refusal is due
    // to a playing video and not to two requests in one frame.
    g.engine.frame();
    b->show();
    g.engine.frame();
    EXPECT_EQ(second.events(), (std::vector<std::string>{"loaded", "failed to show: another ad is on screen"}));
    EXPECT_TRUE(b->isLoaded()) << "nothing was shown, so it can still be";
    // The playing id still being that of a shows that the refused request did not take over the
    // screen.
    EXPECT_EQ(g.house().playing(), a->id());
}

TEST(HouseAds, AVideoWhoseAdIsLetGoLeavesTheScreenWithoutEvents) {
    AdsGame g;
    Trace t;
    auto ad = g.rewarded(t);
    ad->loadAd();
    ASSERT_TRUE(g.runUntil([&] { return ad->isLoaded(); }));
    ad->show();
    g.engine.frame();
    ASSERT_NE(g.engine.find(HouseAds::kVideoPath), nullptr);
    // Drops the test's handle while the video plays. The screen is cleared by the following frame,
    // and the count of 0 below shows that the ads layer does not keep the object alive itself.
    ad.reset();
    g.engine.frame();
    EXPECT_EQ(g.engine.find(HouseAds::kVideoPath), nullptr);
    EXPECT_EQ(g.ads.liveRewardedAds(), 0u);
}

// Shows the process's banner when its scene starts, as the game's banner behaviour does.
class BannerUser : public platform::Behaviour {
public:
    // Runs once per loaded scene. After the first scene createBanner() hands back the existing
    // banner, so each later start adds a listener to a shared object and asks it for a fresh load.
    void start() override {
        auto* ads = engine().system<AdsSystem>();
        banner = ads->createBanner(ads->config().bannerUnitId, platform::ads::AdSize::Banner,
                                   platform::ads::AdPosition::Top);
        // Weak: the banner keeps its listeners for the whole run, and a listener holding the
        // banner would keep it from ever being freed.
        std::weak_ptr<platform::ads::BannerView> b = banner;
        // Passing this as the listener's owner ties it to the behaviour. Without that, every scene
        // would leave one more listener on the banner that outlives it.
        banner->onAdLoaded.addListener(
            [b] {
                if (auto shown = b.lock()) shown->show();
            },
            this);
        banner->loadAd();
    }
    std::shared_ptr<platform::ads::BannerView> banner;
};

TEST(HouseAds, OneBannerServesTheWholeRunAndStaysThroughSceneLoads) {
    platform::ads::AdsConfig config;
    // Two slides with different pictures make the change of slide visible to the test.
    config.content.slides = {{"PictureA", "first line"}, {"PictureB", "second line"}};
    AdsGame g(EngineSetup::headless().with(Systems::Ui | Systems::Ads).ads(config));
    for (const char* name : {"A", "B", "C"})
        g.engine.registerScene(name, [](Engine& e) { e.createObject("BannerUser")->addComponent<BannerUser>(); });

    g.engine.loadScene("A");
    g.engine.frame();
    // Held to the end of the test, so the pointer comparisons are made against a live banner and
    // cannot match a new one that reuses its address.
    std::shared_ptr<platform::ads::BannerView> first = g.engine.findComponent<BannerUser>("BannerUser")->banner;
    ASSERT_TRUE(g.runUntil([&] { return g.house().bannerOnScreen(); }));
    auto thumb = [&] { return g.engine.findComponent<platform::Image>("HouseAds/Banner/Thumb")->picture(); };
    EXPECT_EQ(thumb(), "PictureA");
    // With two slides, PictureB means an odd number of changes in these 3 s; a slide time short
    // enough for two changes would land on PictureA again.
    g.engine.runSeconds(3.0);
    EXPECT_EQ(thumb(), "PictureB") << "the banner moves on to the game's next picture";

    for (const char* name : {"B", "C"}) {
        g.engine.loadScene(name);
        g.engine.frame();
        EXPECT_TRUE(g.house().bannerOnScreen()) << "still up while scene " << name << " refreshes it";
        EXPECT_EQ(g.engine.findComponent<BannerUser>("BannerUser")->banner, first) << "the same banner";
        // Lets the refresh asked for by this scene be answered, so its listener has run before the
        // next scene replaces it.
        g.engine.runFrames(kLoadFrames + 1);
    }
    int canvases = 0, banners = 0;
    // Walks all objects, since a lookup by path could find one canvas and hide a duplicate. Each
    // comparison adds 0 or 1.
    g.engine.forEachObject([&](platform::SceneObject* o) {
        canvases += o->name() == HouseAds::kCanvasName;
        banners += o->name() == "Banner";
    });
    EXPECT_EQ(canvases, 1);
    EXPECT_EQ(banners, 1);
    // Scenes A, B and C each added a listener; just the one of C, whose behaviour is still alive,
    // remains.
    EXPECT_EQ(first->onAdLoaded.listenerCount(), 1u) << "the listeners of scenes that ended are dropped";

    first->hide();
    g.engine.frame();
    EXPECT_FALSE(g.house().bannerOnScreen());
    first->show();
    // Called in the same frame as show(): the destroy has to win over the request just made.
    first->destroy();
    g.engine.frame();
    EXPECT_FALSE(g.house().bannerOnScreen());
    EXPECT_EQ(g.ads.banner(), nullptr);
    EXPECT_NE(
        g.ads.createBanner(g.ads.config().bannerUnitId, platform::ads::AdSize::Banner, platform::ads::AdPosition::Top),
        first)
        << "after a destroy the next banner is a new one";
}

}  // namespace
