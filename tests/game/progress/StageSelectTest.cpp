// The real "StageSelectScene": the shown stage, the arrows within the unlocked stages, the
// start button's scene for every stage number, and the result screen's next-stage button.
#include "game/progress/ButtonStage.h"
#include "game/state/Scenes.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using progresstest::Game;

// The two arrow paths differ only by the suffix: "Button (1)" steps to a higher stage and plain
// "Button" to a lower one, so swapping them would invert every arrow check below.
constexpr const char* kNext = "Canvas/Button (1)";
constexpr const char* kPrev = "Canvas/Button";
// Indexed by stage number minus one: stage 1 is kNames[0] and stage 8 is kNames[7]. The order has
// to follow the stage numbers.
constexpr const char* kNames[] = {"CITY", "BAYAREA", "DESERT", "ZOMBIE", "FREET", "INVADER", "MOTHERSHIP", "STARGATE"};

// Stored counters "stage1".."stage<n>" at 1, the rest absent.
void playedUpTo(Game& g, int n) {
    // With n = 0 the loop writes nothing, which leaves the keys absent, as on a fresh
    // installation, rather than stored as 0.
    for (int k = 1; k <= n; ++k) g.settings->setInt("stage" + std::to_string(k), 1);
}

struct Shown {
    int stageNum;
    const char* number;
    const char* name;
    const char* picture;
    bool prev, next;
};

void expectShown(const Game& g, const Shown& s) {
    // The shared number is compared together with the texts and the picture, so a screen that
    // redraws without moving the number, or the reverse, fails here.
    EXPECT_EQ(game::StageSelectManager::stageNum, s.stageNum);
    EXPECT_EQ(g.text("Canvas/StageTMP"), s.number);
    EXPECT_EQ(g.text("Canvas/StageNameTMP"), s.name);
    EXPECT_EQ(g.picture("Canvas/StageImage"), s.picture);
    EXPECT_EQ(g.shown(kPrev), s.prev);
    EXPECT_EQ(g.shown(kNext), s.next);
}

TEST(StageSelect, OpensOnTheChosenStageWithArrowsByUnlocks) {
    struct Case {
        int played;  // "stage1".."stage<played>" at 1
        Shown shown;
    };
    // In these rows the back arrow shows from stage 2 on, and the next arrow shows when the stage
    // on screen has itself been played. With played = 1, stage 1 offers next, while stage 2 is
    // open but unplayed and offers only the way back.
    const Case cases[] = {
        {0, {1, "STAGE 1", "CITY", "StageCity", false, false}},  // fresh installation
        {1, {1, "STAGE 1", "CITY", "StageCity", false, true}},
        {1, {2, "STAGE 2", "BAYAREA", "StageBayArea", true, false}},
        {3, {3, "STAGE 3", "DESERT", "StageDesert", true, true}},
        {4, {4, "STAGE 4", "ZOMBIE", "StageZombie", true, true}},
        {5, {5, "STAGE 5", "FREET", "StageFreet", true, true}},
        {6, {6, "STAGE 6", "INVADER", "StageInvader", true, true}},
        {6, {7, "STAGE 7", "MOTHERSHIP", "StageMothership", true, false}},
        {7, {8, "EXTRA STAGE", "STARGATE", "StageStargate", true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.shown.stageNum) + " played " + std::to_string(c.played));
        Game g;
        playedUpTo(g, c.played);
        // Set between building the Game and loading the scene, because the screen opens on the
        // number it finds at that moment.
        game::StageSelectManager::stageNum = c.shown.stageNum;
        g.load("StageSelectScene");
        expectShown(g, c.shown);
    }
}

TEST(StageSelect, StageNumberOutsideTheTableKeepsTheScenesOwnTexts) {
    Game g;
    playedUpTo(g, 7);
    // The names end at stage 8, so 9 is the first number past them. The screen must neither fail
    // nor correct the number, even when the arrows are pressed.
    game::StageSelectManager::stageNum = 9;
    g.load("StageSelectScene");
    EXPECT_EQ(g.text("Canvas/StageTMP"), "STAGE 1");
    EXPECT_EQ(g.picture("Canvas/StageImage"), "StageCity");
    EXPECT_TRUE(g.shown(kNext));  // no rule hides it for 9
    ASSERT_TRUE(g.click(kNext));
    EXPECT_EQ(game::StageSelectManager::stageNum, 9);
    ASSERT_TRUE(g.click(kPrev));
    EXPECT_EQ(game::StageSelectManager::stageNum, 9);
}

TEST(StageSelect, NextArrowStopsAtTheFirstLockedStage) {
    // With stages 1..n played, stepping right from stage 1 reaches stage n+1 and no further.
    for (int n = 0; n <= 7; ++n) {
        SCOPED_TRACE("played up to " + std::to_string(n));
        Game g;
        playedUpTo(g, n);
        g.load("StageSelectScene");
        int clicks = 0;
        // A click on a hidden arrow returns false, which ends the loop at the first locked stage.
        // The number is never set in this test, so the count relies on each new Game starting at
        // stage 1.
        while (g.click(kNext)) {
            // At most seven clicks are expected, so the bound of 10 turns an arrow that never
            // disappears into a failure instead of an endless loop.
            ASSERT_LT(++clicks, 10);
            g.engine.frame();
        }
        // For n = 3 the loop makes 3 clicks and ends on stage 4, whose name is kNames[3],
        // "ZOMBIE".
        const int last = n + 1;
        EXPECT_EQ(game::StageSelectManager::stageNum, last);
        EXPECT_EQ(clicks, n);
        EXPECT_FALSE(g.shown(kNext));
        EXPECT_EQ(g.shown(kPrev), last > 1);
        EXPECT_EQ(g.text("Canvas/StageNameTMP"), kNames[last - 1]);
        // The start button loads the stage that was reached.
        ASSERT_TRUE(g.click("Canvas/StartButton"));
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), game::Scenes::stageScene(last));
    }
}

TEST(StageSelect, StepsBackAndForthKeepTheArrowsConsistent) {
    Game g;
    playedUpTo(g, 2);  // stages 1..3 open
    g.load("StageSelectScene");
    expectShown(g, {1, "STAGE 1", "CITY", "StageCity", false, true});
    ASSERT_TRUE(g.click(kNext));
    // No frame runs between the click and this check, so the arrow has to update the number,
    // texts, picture and arrows within the click itself.
    expectShown(g, {2, "STAGE 2", "BAYAREA", "StageBayArea", true, true});
    ASSERT_TRUE(g.click(kNext));
    expectShown(g, {3, "STAGE 3", "DESERT", "StageDesert", true, false});
    EXPECT_FALSE(g.click(kNext));  // stage 4 is locked: the arrow is not there to press
    ASSERT_TRUE(g.click(kPrev));
    expectShown(g, {2, "STAGE 2", "BAYAREA", "StageBayArea", true, true});
    ASSERT_TRUE(g.click(kPrev));
    expectShown(g, {1, "STAGE 1", "CITY", "StageCity", false, true});
    EXPECT_FALSE(g.click(kPrev));

    // Coming back to the screen opens it on the stage last chosen.
    ASSERT_TRUE(g.click(kNext));
    ASSERT_TRUE(g.engine.loadScene("StageSelectScene"));
    g.engine.frame();
    expectShown(g, {2, "STAGE 2", "BAYAREA", "StageBayArea", true, true});
}

TEST(StageSelect, StartButtonLoadsTheSceneOfEveryStageNumber) {
    for (int k = 0; k <= 9; ++k) {
        SCOPED_TRACE(k);
        Game g;
        g.load("StageSelectScene");
        // Changed after the screen has opened, so the start button must read the number when it is
        // pressed, not keep the one from loading.
        game::StageSelectManager::stageNum = k;
        ASSERT_TRUE(g.click("Canvas/StartButton"));
        g.engine.runFrames(2);
        // The expected scene is asked from the game's own table. An empty name marks a number
        // without a stage.
        const std::string_view scene = game::Scenes::stageScene(k);
        if (!scene.empty()) {
            EXPECT_EQ(g.engine.activeSceneName(), scene);
        } else {
            // No such stage: the screen stays; the menu music has still been let go.
            EXPECT_EQ(g.engine.activeSceneName(), "StageSelectScene");
            EXPECT_TRUE(g.engine.log().contains("no stage numbered " + std::to_string(k)));
            EXPECT_FALSE(g.shown("BGM"));
        }
    }
}

TEST(StageSelect, StartButtonStaysWhenTheStageIsNotInTheBuild) {
    // A build without stage 4.
    Game g(false, platform::Systems::None, {"MainScene4"});
    g.load("StageSelectScene");
    // Unlike an unknown number, stage 4 does have a scene name, but this build lacks the scene.
    // The press must then leave the screen usable, with its music and start button still there.
    game::StageSelectManager::stageNum = 4;
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    g.engine.runFrames(2);
    EXPECT_EQ(g.engine.activeSceneName(), "StageSelectScene");
    EXPECT_TRUE(g.engine.log().contains("\"MainScene4\" is not in this build", "StartButton"));
    EXPECT_TRUE(g.shown("BGM"));
    EXPECT_TRUE(g.shown("Canvas/StartButton"));
}

TEST(StageSelect, StartButtonLeavesTheMenuMusicBehind) {
    Game g;
    g.load("StageSelectScene");
    // The reference is taken before the click and turns false once the object is destroyed, so the
    // last check tells real removal from mere hiding.
    platform::ObjectRef bgm = g.engine.find("BGM");
    ASSERT_TRUE(bgm);
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
    EXPECT_FALSE(bgm);
}

TEST(StageSelect, StageButtonMovesOnOnlyFromTheResultScreen) {
    for (const char* from : {"ResultScene", "StartingScene"}) {
        SCOPED_TRACE(from);
        Game g;
        game::StageSelectManager::stageNum = 2;
        g.settings->setInt("stage2", 1);
        playedUpTo(g, 2);
        g.load(from);
        // The button sits on a bare object and is called directly, so the two runs differ only in
        // the scene that was active: from the result screen 2 becomes 3, from the starting screen
        // it stays 2.
        auto* o = g.engine.createObject("Opener");
        auto* button = o->addComponent<game::ButtonStage>();
        button->OnClick();
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), "StageSelectScene");
        const bool result = std::string(from) == "ResultScene";
        EXPECT_EQ(game::StageSelectManager::stageNum, result ? 3 : 2);
        EXPECT_EQ(g.text("Canvas/StageNameTMP"), result ? "DESERT" : "BAYAREA");
        EXPECT_EQ(g.picture("Canvas/StageImage"), result ? "StageDesert" : "StageBayArea");
    }
}

TEST(StageSelect, MusicSwitchAndBackKey) {
    for (bool android : {false, true}) {
        SCOPED_TRACE(android);
        Game g;
        g.settings->setInt("bgm", 0);
        g.engine.app().setPlatformName(android ? "Android" : "Linux");
        g.load("StageSelectScene");
        EXPECT_FALSE(g.shown("BGM"));
        // A few frames without a key press show that the screen does not quit by itself. After
        // that, the back key quits only under the Android platform name.
        g.engine.runFrames(3);
        EXPECT_FALSE(g.engine.app().quitRequested());
        g.input->key(platform::Key::Back);
        g.engine.frame();
        EXPECT_EQ(g.engine.app().quitRequested(), android);
        EXPECT_FALSE(g.settings->hasKey("hat"));
    }
}

}  // namespace
