// The screens before home: the logo's fade and its hand-over to the title, the title's one
// tap, and its quit question on Escape.
#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using hometest::Game;

float logoOpacity(const Game& g) {
    auto* image = g.engine.findComponent<platform::Image>("Canvas/LogoImage");
    return image ? image->color().a : -1.0f;
}

TEST(LogoScreen, FadesInHoldsFadesOutAndLoadsTheTitleAfterThreeSeconds) {
    Game g;
    g.load("LogoScene");
    g.runUntil(0.5);
    EXPECT_NEAR(logoOpacity(g), 0.47f, 0.05f);
    g.runUntil(1.5);
    const float held = logoOpacity(g);
    EXPECT_NEAR(held, 1.0f, 0.02f);
    g.runUntil(1.9);
    EXPECT_EQ(logoOpacity(g), held) << "between 1 s and 2 s the logo is left alone";
    g.runUntil(2.6);
    EXPECT_NEAR(logoOpacity(g), 0.43f, 0.05f);
    // The game's name under the emblem fades with it.
    EXPECT_FLOAT_EQ(g.engine.findComponent<platform::Label>("Canvas/LogoImage/GameName")->color().a, logoOpacity(g));
    EXPECT_EQ(g.engine.activeSceneName(), "LogoScene");
    g.runUntil(3.04);
    EXPECT_EQ(g.engine.activeSceneName(), "TitleScene");
    g.runUntil(4);
    EXPECT_EQ(g.loads("TitleScene"), 1);
}

TEST(TitleScreen, TheFirstTapPlaysOnceAndLeadsHomeASecondLater) {
    Game g;
    g.load("TitleScene");
    g.runUntil(0.5);
    g.tap({300, 300});
    const double tapped = g.engine.time().time;
    g.runUntil(0.9);
    g.tap({700, 1500});  // a second tap within the second is ignored
    EXPECT_EQ(g.heard("tap"), 1);
    ASSERT_TRUE(g.runUntilScene("StartingScene", 2));
    EXPECT_NEAR(g.engine.time().time - tapped, 1.0, 0.05);
    g.engine.runFrames(90);
    EXPECT_EQ(g.loads("StartingScene"), 1);
    EXPECT_EQ(g.heard("tap"), 1);
}

TEST(TitleScreen, FollowsTheSwitchesAndQuitsOnAndroidsBackKey) {
    Game g;
    g.settings->setInt("bgm", 0);
    g.settings->setInt("se", 0);
    g.load("TitleScene");
    EXPECT_FALSE(g.shown("BGM"));
    g.tap({540, 900});
    EXPECT_EQ(g.heard("tap"), 0) << "sound effects are off";
    EXPECT_TRUE(g.runUntilScene("StartingScene", 2)) << "the tap still counts";

    Game android;
    android.engine.app().setPlatformName("Android");
    android.load("TitleScene");
    EXPECT_TRUE(android.shown("BGM"));
    android.key(platform::Key::Back);
    EXPECT_TRUE(android.engine.app().quitRequested());
}

// Where a player taps to press the control at `path`.
platform::Vec2 centreOf(const Game& g, const char* path) {
    return g.engine.find(path)->getComponent<platform::RectTransform>()->worldRect().center();
}

TEST(TitleScreen, EscapeAsksBeforeQuittingAndTheQuestionTakesTheTaps) {
    constexpr const char* kNo = "Canvas/QuitPanel/Card/QuitNoButton";
    constexpr const char* kYes = "Canvas/QuitPanel/Card/QuitYesButton";
    Game g;
    g.load("TitleScene");
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));
    g.key(platform::Key::Back);
    ASSERT_TRUE(g.shown("Canvas/QuitPanel"));
    EXPECT_FALSE(g.engine.app().quitRequested());

    // Taps on the veil and on NO answer the question: none of them leads home.
    g.tap({540, 1600});
    EXPECT_TRUE(g.shown("Canvas/QuitPanel"));
    g.tap(centreOf(g, kNo));
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));
    g.runUntil(g.engine.time().time + 2);
    EXPECT_EQ(g.engine.activeSceneName(), "TitleScene");
    EXPECT_EQ(g.heard("tap"), 0);
    EXPECT_FALSE(g.engine.app().quitRequested());

    // Escape twice is no; then the screen takes its tap again.
    g.key(platform::Key::Back);
    g.key(platform::Key::Back);
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));
    g.tap({540, 900});
    EXPECT_TRUE(g.runUntilScene("StartingScene", 2));
    EXPECT_FALSE(g.engine.app().quitRequested());

    Game quits;
    quits.load("TitleScene");
    quits.key(platform::Key::Back);
    quits.tap(centreOf(quits, kYes));
    EXPECT_TRUE(quits.engine.app().quitRequested());
}

}  // namespace
