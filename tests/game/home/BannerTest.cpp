// The house banner on the real scenes: the stage select and the result carry it, with their
// titles below its strip; on the desktop it hides in the scenes that do not carry it (a stage,
// home, the title) and comes back at once in those that do; one banner through every load.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/AdsSystem.h"
#include "platform/ads/HouseAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using hometest::Game;
using platform::ads::HouseAds;

struct Banner {
    explicit Banner(Game& game) : g(game), ads(*g.engine.system<platform::ads::AdsSystem>()) {}

    bool onScreen() const { return dynamic_cast<HouseAds&>(ads.network()).bannerOnScreen(); }
    bool waitOnScreen() {
        for (int i = 0; i < 120 && !onScreen(); ++i) g.engine.frame();
        return onScreen();
    }
    // Banner strips the house network has made, shown or not.
    int strips() const {
        int n = 0;
        g.engine.forEachObject([&](platform::SceneObject* o) { n += o->path() == HouseAds::kBannerPath; });
        return n;
    }

    Game& g;
    platform::ads::AdsSystem& ads;
};

// Loads a scene the way a button does (in the next frame) and runs that frame.
void go(Game& g, const char* scene) {
    ASSERT_TRUE(g.engine.loadScene(scene));
    g.engine.frame();
    ASSERT_EQ(g.engine.activeSceneName(), scene);
}

TEST(Banner, ShownOnTheStageSelectAndTheResultAndHiddenEverywhereElseOnTheDesktop) {
    Game g;
    g.settings->setInt("firstplay", 0);
    Banner banner(g);
    g.load("StageSelectScene");
    ASSERT_TRUE(banner.waitOnScreen()) << "the stage select carries the banner";
    const auto view = banner.ads.banner();
    ASSERT_NE(view, nullptr);

    // START: the stage shows no banner from its first frame, all through the play.
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    ASSERT_TRUE(g.runUntilScene("MainScene", 1));
    EXPECT_FALSE(banner.onScreen());
    g.runUntil(g.engine.time().time + 10);
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
    EXPECT_FALSE(banner.onScreen()) << "the banner would lie over the stage's clock and balls";

    // Up again from the result's first frame, the same banner (not one loaded anew).
    go(g, "ResultScene");
    EXPECT_TRUE(banner.onScreen());
    EXPECT_EQ(banner.ads.banner(), view);

    for (const char* scene : {"StartingScene", "TitleScene", "MainScene"}) {
        SCOPED_TRACE(scene);
        go(g, "StageSelectScene");
        EXPECT_TRUE(banner.onScreen());
        go(g, scene);
        g.runUntil(g.engine.time().time + 1);  // past the refresh the stage select asked for
        EXPECT_FALSE(banner.onScreen());
    }
    EXPECT_EQ(banner.ads.banner(), view);
    EXPECT_EQ(banner.strips(), 1) << "one banner for the whole run";
}

TEST(Banner, OnAndroidItStaysUpOnceShownAsTheLibraryLeavesIt) {
    Game g;
    g.engine.app().setPlatformName("Android");
    Banner banner(g);
    g.load("ResultScene");
    ASSERT_TRUE(banner.waitOnScreen());
    go(g, "MainScene");
    g.runUntil(g.engine.time().time + 2);
    EXPECT_TRUE(banner.onScreen());
    EXPECT_EQ(banner.strips(), 1);
}

TEST(Banner, TheScreensThatCarryItKeepTheirControlsOutOfItsStrip) {
    for (const char* scene : {"StageSelectScene", "ResultScene"}) {
        SCOPED_TRACE(scene);
        Game g;
        g.settings->setInt("firstplay", 0);
        Banner banner(g);
        g.load(scene);
        g.runUntil(4);  // the result has revealed its rows and buttons
        ASSERT_TRUE(banner.onScreen());
        const platform::Rect strip =
            g.engine.find(HouseAds::kBannerPath)->getComponent<platform::RectTransform>()->worldRect();
        int checked = 0;
        g.engine.forEachObject(
            [&](platform::SceneObject* o) {
                if (o->path().rfind("Canvas/", 0) != 0) return;
                auto* rect = o->getComponent<platform::RectTransform>();
                if (!rect) return;
                const platform::Rect r = rect->worldRect();
                // The background fills the screen: the banner lies over it by design.
                if (r.width >= platform::Canvas::kReferenceWidth && r.height >= platform::Canvas::kReferenceHeight)
                    return;
                ++checked;
                const bool overlaps =
                    r.x < strip.xMax() && strip.x < r.xMax() && r.y < strip.yMax() && strip.y < r.yMax();
                EXPECT_FALSE(overlaps) << o->path() << " reaches up to " << r.yMax() << ", the banner starts at "
                                       << strip.y;
            },
            false);
        EXPECT_GT(checked, 5);
    }
}

}  // namespace
