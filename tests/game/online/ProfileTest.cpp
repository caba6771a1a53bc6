// The two profile pages: the play button of a first visit, the music, the arrows between
// the pages and their pulse, the card toggle, the view turner, and the home profile button.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/online/UIManager.h"
#include "game/state/StageChoice.h"
#include "platform/anim/Animator.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using hometest::Game;

// Plays the profile pages and the home screen's way to them as a player would: each test builds
// its own game, loads a scene, clicks objects by their canvas path and reads back what is shown,
// stored or heard. Stored settings are written before the scene is loaded, so the scene starts
// with them in place. A click that changes the scene is followed by at least one frame before the
// active scene is checked. The music is counted by object name over the whole engine, so a
// leftover or doubled copy shows up in the number.
int musicCopies(const Game& g) {
    int n = 0;
    g.engine.forEachObject([&](platform::SceneObject* o) { n += o->name() == "ProfileBGM(Clone)"; });
    return n;
}

TEST(Profile, ThePlayButtonShowsOnlyOnTheFirstVisitAndStartsStageOne) {
    struct Case {
        // Only the exact value 1 counts as the first visit: 0 and 2 check both sides of it, 5 a
        // later one.
        int watch;
        bool shown;
    } cases[] = {{1, true}, {0, false}, {2, false}, {5, false}};
    for (const auto& c : cases) {
        for (const char* page : {"ProfileScene", "ProfileScene2"}) {
            SCOPED_TRACE(std::string(page) + " watch " + std::to_string(c.watch));
            // A new game for each page and value, so no case sees the settings or scene of the one
            // before.
            Game g;
            g.settings->setInt("watch", c.watch);
            g.load(page);
            EXPECT_EQ(g.shown("Canvas/Button2"), c.shown);
        }
    }
    Game g;
    g.settings->setInt("watch", 1);
    // The stage choice is static and outlives a game; starting from 4 proves that the click itself
    // sets 1.
    game::StageChoice::stageNum = 4;
    g.load("ProfileScene");
    ASSERT_TRUE(g.click("Canvas/Button2"));
    EXPECT_EQ(game::StageChoice::stageNum, 1);
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
}

TEST(Profile, TheMusicPlaysOnAcrossBothPagesOnceAndStopsAtHome) {
    Game on;
    on.load("ProfileScene");
    EXPECT_EQ(musicCopies(on), 1);
    ASSERT_TRUE(on.click("Canvas/RightButton"));
    ASSERT_TRUE(on.runUntilScene("ProfileScene2", 0.1));
    EXPECT_EQ(musicCopies(on), 1) << "the second page starts none of its own";
    ASSERT_TRUE(on.click("Canvas/LeftButton"));
    ASSERT_TRUE(on.runUntilScene("ProfileScene", 0.1));
    // One more frame on the page, so a copy made just after arrival would be counted too.
    on.engine.frame();
    EXPECT_EQ(musicCopies(on), 1) << "coming back starts no second copy";
    // The copy count alone would also be 1 if the old music had been swapped for a new one; a
    // single start rules that out.
    EXPECT_EQ(on.heard("bgmProfile"), 1) << "and the music did not start again";
    ASSERT_TRUE(on.click("Canvas/HomeButton"));
    ASSERT_TRUE(on.runUntilScene("StartingScene", 0.1));
    on.engine.frame();
    EXPECT_EQ(musicCopies(on), 0);

    Game off;
    off.settings->setInt("bgm", 0);
    off.load("ProfileScene");
    EXPECT_EQ(musicCopies(off), 0);
    EXPECT_EQ(off.heard("bgmProfile"), 0);
}

TEST(Profile, ArrowsLeadBetweenThePagesAndPulse) {
    Game g;
    g.load("ProfileScene");
    auto* arrow = g.engine.findComponent<platform::Image>("Canvas/RightButton");
    // Both start outside the alpha range of 0 to 1, so the first frame's value replaces them.
    float low = 2, high = -1;
    // Only the extremes are compared, so these frames must span a full pulse; the tolerance below
    // allows for a peak that falls between two frames.
    for (int i = 0; i < 600; ++i) {
        g.engine.frame();
        low = std::min(low, arrow->color().a);
        high = std::max(high, arrow->color().a);
    }
    EXPECT_NEAR(low, 0.5f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
    ASSERT_TRUE(g.click("Canvas/RightButton"));
    ASSERT_TRUE(g.runUntilScene("ProfileScene2", 0.1));
    EXPECT_FALSE(g.shown("Canvas/RightButton"));
    ASSERT_TRUE(g.click("Canvas/LeftButton"));
    ASSERT_TRUE(g.runUntilScene("ProfileScene", 0.1));
}

TEST(Profile, TheEyeButtonHidesTheCardAndWordsThenShowsThem) {
    Game g;
    g.load("ProfileScene");
    // Both must be visible first, or finding them hidden after the click would prove nothing.
    ASSERT_TRUE(g.shown("Canvas/ProfileBatter") && g.shown("Canvas/Word"));
    ASSERT_TRUE(g.click("Canvas/ScoreButton"));
    EXPECT_FALSE(g.shown("Canvas/ProfileBatter"));
    EXPECT_FALSE(g.shown("Canvas/Word"));
    EXPECT_TRUE(g.shown("Canvas/Photo")) << "the photo stays to be looked at";
    ASSERT_TRUE(g.click("Canvas/ScoreButton"));
    EXPECT_TRUE(g.shown("Canvas/ProfileBatter"));
    EXPECT_TRUE(g.shown("Canvas/Word"));
}

TEST(Profile, TheViewTurnerStepsThroughFourViews) {
    Game g;
    g.load("ProfileScene");
    auto* turner = g.engine.findComponent<game::UIManager>("UIManager");
    auto* model = turner->character.get();
    EXPECT_EQ(g.text("Canvas/Photo/ViewStatusText"), "Front View");
    // Four left steps make a full round: the last one wraps from the left view back to the front.
    const char* left[] = {"Right View", "Back View", "Left View", "Front View"};
    for (const char* view : left) {
        ASSERT_TRUE(g.click("Canvas/ViewLeftButton"));
        EXPECT_EQ(g.text("Canvas/Photo/ViewStatusText"), view);
    }
    EXPECT_EQ(turner->currentState, game::UIManager::ViewState::frontView);
    // Angles read back as 0 to 360, so a turn of -18 degrees is expected as 342, and -100 below as
    // 260.
    EXPECT_NEAR(model->transform().eulerAngles().y, 360 - 18, 0.01f);
    // One step right from the front undoes the last left step, wrapping the other way.
    ASSERT_TRUE(g.click("Canvas/ViewRightButton"));
    EXPECT_EQ(g.text("Canvas/Photo/ViewStatusText"), "Left View");
    EXPECT_NEAR(model->transform().eulerAngles().y, 360 - 100, 0.01f);

    auto* anim = model->getComponent<platform::Animator>();
    ASSERT_TRUE(g.click("Canvas/WalkButton"));
    g.engine.frame();
    EXPECT_TRUE(anim->isInState("Walk"));
    ASSERT_TRUE(g.click("Canvas/BowButton"));
    g.engine.frame();
    EXPECT_TRUE(anim->isInState("Bow"));
    g.engine.runSeconds(2);
    EXPECT_TRUE(anim->isInState("Idle")) << "a bow ends standing";
}

TEST(Profile, TheHomeProfileButtonCountsAVisit) {
    Game g;
    g.settings->setString("name", "Aoi(ID:abc123)");
    g.settings->setInt("watch", 2);
    g.load("StartingScene");
    ASSERT_TRUE(g.click("Canvas/ProfileButton"));
    // The visit is counted by the click itself, before the profile page loads; the page then finds
    // 3, not 1, and keeps its play button hidden.
    EXPECT_EQ(g.stored("watch"), 3);
    ASSERT_TRUE(g.runUntilScene("ProfileScene", 0.1));
    EXPECT_FALSE(g.shown("Canvas/Button2"));
}

TEST(Profile, EscapeOnTheDesktopGoesHomeAndOnAndroidTheBackKeyQuits) {
    Game g;
    g.load("ProfileScene2");
    g.key(platform::Key::Back);
    ASSERT_TRUE(g.runUntilScene("StartingScene", 0.1));
    EXPECT_FALSE(g.engine.app().quitRequested());

    Game android;
    // Set before the scene loads and the key is pressed; the same key then asks to quit instead of
    // going home.
    android.engine.app().setPlatformName("Android");
    android.load("ProfileScene");
    android.key(platform::Key::Back);
    EXPECT_TRUE(android.engine.app().quitRequested());
    // A frame after the quit request, so a scene change started by the same key press would show.
    android.engine.frame();
    EXPECT_EQ(android.engine.activeSceneName(), "ProfileScene");
}

}  // namespace
