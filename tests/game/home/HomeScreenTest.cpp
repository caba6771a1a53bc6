// The home screen ("StartingScene") as built: the first launch's keys, the name and costume
// shown from the stored settings, the badge, the speech bubbles, the cheer, the settings panel
// closed by a tap outside, and the back key on Android and on the desktop.
#include <gtest/gtest.h>

#include "game/home/StartingGameManager.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using game::StartingGameManager;
using hometest::Game;

// The object the five hats hang under. It ends in a slash so that a hat's name can follow
// directly: kHead + "TopHat" is a full path from the scene's root.
constexpr const char* kHead =
    "Humanoid/Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_C_Neck/J_Bip_C_Head/";

// A piece counts as worn when the engine finds an object at its path. A path that names nothing
// reads the same as a piece not worn, so the paths here must match the scene's names exactly.
bool worn(const Game& g, const std::string& path) {
    return g.engine.find(path) != nullptr;
}

// The store starts empty, so loading the scene takes the new player's way: the missing keys are
// written, and with no name stored the name panel opens.
TEST(HomeScreen, FirstLaunchCreatesTheKeysAndOpensTheNamePanel) {
    Game g;
    int statements = 0;
    // Set before the load, since the keys are written during it. The hook assigns instead of
    // adding, so `statements` holds the last number reported.
    g.settings->setStatementHook([&statements](int n) { statements = n; });
    g.load("StartingScene");
    // The new player's keys go in as one transaction (begin, 24 values, commit), so a kill
    // leaves them all or none.
    EXPECT_EQ(statements, 26);
    // The only key that starts at 1. The 23 keys below start at 0, which together makes the 24
    // values of the transaction.
    EXPECT_EQ(g.stored("firstplay"), 1);
    for (const char* key : {"stage1",           "stage2",           "stage3",          "stage4",     "stage5",
                            "stage6",           "stage7",           "stage8",          "watch",      "watch2",
                            "watch3",           "watch4",           "watch5",          "highscore",  "highscore2",
                            "highscore3",       "highscore4",       "highscore5",      "highscore6", "stage3firstclear",
                            "stage4firstclear", "stage5firstclear", "stage6firstclear"})
        EXPECT_EQ(g.stored(key), 0) << key;
    // Neither "name", "hat" nor "cloth" is among the 24, so the uniform and the bare head checked
    // below come from keys that are absent, not from stored zeros.
    EXPECT_EQ(g.settings->all().size(), 24u) << "no key beyond those";
    EXPECT_TRUE(g.shown("Canvas/Panel/Panel/InputField"));
    EXPECT_EQ(g.text("Canvas/NameText"), "GUEST") << "the scene's text stays without a name";
    EXPECT_TRUE(worn(g, "Humanoid/uniform"));
    for (const char* hat : {"SombreroHat", "TopHat", "WizardsHat", "BaseballHat", "ChristmasHat"})
        EXPECT_FALSE(worn(g, std::string(kHead) + hat)) << hat;
    EXPECT_FALSE(g.shown("Canvas/NewImage"));
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));
}

// Each stored value differs from what a first launch writes (firstplay 0 against 1, stage1 7 and
// highscore 4200 against 0), so a key written over would show at once.
TEST(HomeScreen, LaterLaunchesKeepWhatIsStored) {
    Game g;
    g.settings->setInt("firstplay", 0);
    g.settings->setInt("stage1", 7);
    g.settings->setInt("highscore", 4200);
    g.settings->setInt("cloth", 3);  // no name yet: she still wears the first uniform
    g.load("StartingScene");
    EXPECT_EQ(g.stored("firstplay"), 0);
    EXPECT_EQ(g.stored("stage1"), 7);
    EXPECT_EQ(g.stored("highscore"), 4200);
    EXPECT_TRUE(worn(g, "Humanoid/uniform"));
    EXPECT_FALSE(worn(g, "Humanoid/uniform3"));
    // The value in memory is the first uniform too, although 3 is stored: without a name the
    // stored code is passed over.
    EXPECT_EQ(StartingGameManager::cloth, 1);
}

// The tag is the last eleven characters of the stored name: "Aoi(ID:abc123)" has 14, which leaves
// "Aoi" for one text and "(ID:abc123)" for the other.
TEST(HomeScreen, ANamedPlayerSeesTheNameTagAndCostume) {
    Game g;
    g.settings->setString("name", "Aoi(ID:abc123)");
    g.settings->setInt("hat", 2);
    g.settings->setInt("cloth", 3);
    g.settings->setInt("bgm", 0);
    g.settings->setInt("se", 0);
    g.load("StartingScene");
    EXPECT_EQ(g.text("Canvas/NameText"), "Aoi");
    EXPECT_EQ(g.text("Canvas/IdText"), "(ID:abc123)");
    EXPECT_FALSE(g.shown("Canvas/Panel")) << "a named player gets no name panel";
    EXPECT_TRUE(worn(g, std::string(kHead) + "TopHat"));
    // Compares the objects themselves: nowHat has to refer to the very hat found in this scene,
    // not merely to one of the same name.
    EXPECT_EQ(StartingGameManager::nowHat.get(), g.engine.find(std::string(kHead) + "TopHat"));
    EXPECT_FALSE(worn(g, "Humanoid/uniform"));
    EXPECT_TRUE(worn(g, "Humanoid/uniform3"));
    // With bgm stored as 0 the scene's music object is off, and the two static values below carry
    // the same choice.
    EXPECT_FALSE(g.shown("BGM"));
    EXPECT_EQ(StartingGameManager::bgm, 0);
    EXPECT_EQ(StartingGameManager::se, 0);
}

// The codes run from 1 to 5, so 9 lies above the table and 0 below it. The name is needed here: an
// unnamed player would be given uniform 1 and the stored 0 would never be tried.
TEST(HomeScreen, CostumeCodesOutsideTheTableChangeNothing) {
    Game g;
    g.settings->setString("name", "Aoi");
    g.settings->setInt("hat", 9);
    g.settings->setInt("cloth", 0);
    g.load("StartingScene");
    // "Aoi" carries no tag, so the id text is empty instead of showing part of the name.
    EXPECT_EQ(g.text("Canvas/IdText"), "");
    // With code 0 she wears none of the five, not even the first: there is no fallback for a named
    // player.
    for (const char* u : {"uniform", "uniform2", "uniform3", "uniform4", "uniform5"})
        EXPECT_FALSE(worn(g, std::string("Humanoid/") + u)) << u;
    EXPECT_FALSE(StartingGameManager::nowHat);
    EXPECT_EQ(g.stored("hat"), 9) << "not corrected";
}

// Only the value 1 means waiting: 0 and 2 show nothing. One stage at 1 is enough, as in the last
// case, where three are at 2 and stage 6 alone brings the badge.
TEST(HomeScreen, TheBadgeShowsWhileANewUniformWaits) {
    struct Case {
        int firstplay[4];  // stage3firstplay .. stage6firstplay
        bool badge;
    } cases[] = {{{0, 0, 0, 0}, false}, {{0, 1, 0, 0}, true}, {{0, 2, 0, 0}, false}, {{2, 2, 2, 1}, true}};
    for (const auto& c : cases) {
        Game g;
        // The index runs from 0 to 3 and the stages from 3 to 6, so i = 1 writes
        // "stage4firstplay".
        for (int i = 0; i < 4; ++i) g.settings->setInt("stage" + std::to_string(i + 3) + "firstplay", c.firstplay[i]);
        g.load("StartingScene");
        EXPECT_EQ(g.shown("Canvas/NewImage"), c.badge)
            << c.firstplay[0] << c.firstplay[1] << c.firstplay[2] << c.firstplay[3];
    }
}

// Counts 4 and 8 draw a new pair, while 5 and 6 keep the old one. The case of 0 matters because it
// is what a draw leaves behind: it must not set off another draw at the next load.
TEST(HomeScreen, SpeechBubblesKeepTheirPairUntilAFourthProfileVisit) {
    struct Case {
        int watch;
        bool drawn;
    } cases[] = {{0, false}, {4, true}, {5, false}, {6, false}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("watch " + std::to_string(c.watch));
        Game g;
        g.settings->setInt("watch", c.watch);
        g.settings->setInt("batterword", 7);
        g.settings->setInt("pitcherword", 12);
        // Done before the hook is set, so the new player's transaction of 26 statements stays out
        // of the count below, which is then the draw's alone.
        StartingGameManager::CreateMissingKeys(game::StoredSettings(g.settings));  // not a first launch
        int statements = 0;
        g.settings->setStatementHook([&statements](int n) { statements = n; });
        g.load("StartingScene");
        // The count starts again together with the new pair: one transaction of three values.
        EXPECT_EQ(statements, c.drawn ? 5 : 0);
        // Read back after the load, so the pictures below are compared with whatever pair is now
        // stored, kept or drawn.
        const int b = g.stored("batterword"), p = g.stored("pitcherword");
        if (c.drawn) {
            EXPECT_EQ(g.stored("watch"), 0);
            // Only the range is checked: a draw may by chance give 7 or 12 again, so a test for a
            // changed pair would fail now and then.
            EXPECT_TRUE(b >= 1 && b <= 20 && p >= 1 && p <= 20);
        } else {
            EXPECT_EQ(g.stored("watch"), c.watch);
            EXPECT_EQ(b, 7);
            EXPECT_EQ(p, 12);
        }
        // The stored number is the end of the picture's name: a kept 7 must show "BatterWord7" and
        // a kept 12 "PitcherWord12".
        EXPECT_EQ(g.picture("Canvas/BatterWord"), "BatterWord" + std::to_string(b));
        EXPECT_EQ(g.picture("Canvas/PitcherWord"), "PitcherWord" + std::to_string(p));
        // The bubble's words follow its picture.
        EXPECT_NE(g.text("Canvas/BatterWord/Text"), g.text("Canvas/PitcherWord/Text"));
    }
}

// 21 and 0 are the first numbers past either end. The store has no watch count, so the first
// launch sets it to 0, which draws no new pair, and both numbers reach the picture step as stored.
TEST(HomeScreen, WordNumbersOutsideOneToTwentyLeaveTheScenesPicture) {
    Game g;
    g.settings->setInt("batterword", 21);
    g.settings->setInt("pitcherword", 0);
    g.load("StartingScene");
    EXPECT_EQ(g.picture("Canvas/BatterWord"), "BatterWord1");
    EXPECT_EQ(g.picture("Canvas/PitcherWord"), "PitcherWord1");
}

// Watches the "Joy" flag frame by frame for 40 seconds of game time and notes when it rises and
// when it falls. The lengths and gaps are then worked out from those two lists.
TEST(HomeScreen, TheHeroineCheersForASecondEveryFiveToTenSeconds) {
    Game g;
    g.load("StartingScene");
    auto* anim = g.engine.find("Humanoid")->getComponent<platform::Animator>();
    std::vector<double> starts, ends;
    bool was = false;
    // The limit is game time, which the frames themselves move on, so the loop must run a frame in
    // each pass to come to its end.
    while (g.engine.time().time < 40) {
        g.engine.frame();
        const bool joy = anim->getBool("Joy");
        if (joy && !was) starts.push_back(g.engine.time().time);
        if (!joy && was) ends.push_back(g.engine.time().time);
        was = joy;
    }
    // Four is the fewest that 40 seconds allow: with the first cheer at 5 and the longest gap of
    // 10 each time, they start at 5, 15, 25 and 35.
    ASSERT_GE(starts.size(), 4u);
    EXPECT_NEAR(starts[0], 5.0, 0.05);
    // Stops one short of the last start. That cheer may still be going on at 40 seconds and have
    // no entry in `ends`, and it has no next start to measure a gap to.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        EXPECT_NEAR(ends[i] - starts[i], 1.0, 0.05);
        const double gap = starts[i + 1] - starts[i];
        EXPECT_TRUE(gap >= 5.0 - 0.05 && gap <= 10.0 + 0.05) << gap;
    }
    // The watch can stop in the middle of a cheer or between two, so either state is right.
    EXPECT_TRUE(anim->isInState("Joy") || anim->isInState("Idle"));
}

TEST(HomeScreen, ATapOutsideEveryControlClosesTheSettingsPanel) {
    Game g;
    // A stored name keeps the first launch's name panel from opening over the controls this test
    // uses.
    g.settings->setString("name", "Aoi(ID:abc123)");
    g.load("StartingScene");
    EXPECT_FALSE(g.shown("Canvas/SettingPanel"));
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    ASSERT_TRUE(g.shown("Canvas/SettingPanel"));
    g.tap({540, 1000});  // on the panel
    EXPECT_TRUE(g.shown("Canvas/SettingPanel"));
    g.tap({990, 1800});  // on the settings button: it closes the panel by itself
    EXPECT_FALSE(g.shown("Canvas/SettingPanel"));
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    g.tap({540, 60});  // on the field, under no control
    EXPECT_FALSE(g.shown("Canvas/SettingPanel"));
    // The same point as the tap just before: the hit test finds no control there, which is what
    // lets a tap close the panel.
    EXPECT_FALSE(StartingGameManager::IsUGUIHit(g.engine, {540, 60}));
    // Closed by a tap, the panel opens again at the next click of its button.
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    EXPECT_TRUE(g.shown("Canvas/SettingPanel"));
    ASSERT_TRUE(g.click("Canvas/SettingPanel/CloseButton"));
    EXPECT_FALSE(g.shown("Canvas/SettingPanel"));
}

TEST(HomeScreen, AndroidsBackKeyQuitsStoringNothing) {
    Game g;
    g.engine.app().setPlatformName("Android");
    g.load("StartingScene");
    // Counted after the load, when the first launch has already written its keys, so a difference
    // later can only come from the back key.
    const auto before = g.settings->all().size();
    g.key(platform::Key::Back);
    EXPECT_TRUE(g.engine.app().quitRequested());
    EXPECT_EQ(g.settings->all().size(), before);
    // The result screen's back key does store the worn hat before quitting. The home screen's must
    // not, and here the key has never been written at all.
    EXPECT_FALSE(g.settings->hasKey("hat"));
}

// No platform name is set, unlike in the Android test, so the same Back key acts as the desktop's
// Escape. Each press undoes one thing: the name panel, then the settings panel, and only with both
// closed does it ask about quitting.
TEST(HomeScreen, EscapeClosesPanelsOneByOneThenAsksBeforeQuitting) {
    Game g;
    g.settings->setString("name", "Aoi(ID:abc123)");
    g.load("StartingScene");
    // Fetched through its parent while the panel is still closed, and kept, so that its own active
    // flag can be read after every step.
    platform::ObjectRef setting = g.engine.find("Canvas")->child("SettingPanel");
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    ASSERT_TRUE(setting->activeSelf());
    ASSERT_TRUE(g.click("Canvas/NameChangeButton"));
    ASSERT_TRUE(g.shown("Canvas/Panel"));

    g.key(platform::Key::Back);
    EXPECT_FALSE(g.shown("Canvas/Panel")) << "the name panel lies over the settings panel: it goes first";
    EXPECT_TRUE(setting->activeSelf());
    EXPECT_EQ(g.storedText("name"), "Aoi(ID:abc123)") << "closed, it changes nothing";
    g.key(platform::Key::Back);
    EXPECT_FALSE(setting->activeSelf());
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));

    g.key(platform::Key::Back);
    ASSERT_TRUE(g.shown("Canvas/QuitPanel"));
    EXPECT_FALSE(g.engine.app().quitRequested());
    ASSERT_TRUE(g.click("Canvas/QuitPanel/Card/QuitNoButton"));
    EXPECT_FALSE(g.shown("Canvas/QuitPanel"));
    EXPECT_FALSE(g.engine.app().quitRequested());

    // Two presses in a row: the first opens the question, the second answers it with no. The
    // question is gone again, and the next press has to open it anew for Yes.
    g.key(platform::Key::Back);
    g.key(platform::Key::Back);
    EXPECT_FALSE(g.shown("Canvas/QuitPanel")) << "Escape again is no";
    g.key(platform::Key::Back);
    ASSERT_TRUE(g.click("Canvas/QuitPanel/Card/QuitYesButton"));
    EXPECT_TRUE(g.engine.app().quitRequested());
}

// The first launch's name panel is the way in: Escape must not let a new player past it into an
// unnamed play, whose score would never reach the ranking. It asks whether to quit instead, and
// the panel is still there whatever the answer but yes.
TEST(HomeScreen, EscapeOnTheFirstLaunchsNamePanelAsksToQuitAndKeepsThePanel) {
    {
        // Yes quits from over the panel.
        Game g;
        // Nothing is stored before the load, so the name panel is open when the key arrives.
        g.load("StartingScene");
        g.key(platform::Key::Back);
        ASSERT_TRUE(g.click("Canvas/QuitPanel/Card/QuitYesButton"));
        EXPECT_TRUE(g.engine.app().quitRequested());
    }
    // A new game, because the one above has already been asked to quit and the checks below need
    // that request to be absent.
    Game g;
    g.load("StartingScene");
    ASSERT_TRUE(g.shown("Canvas/Panel"));

    g.key(platform::Key::Back);
    EXPECT_TRUE(g.shown("Canvas/Panel")) << "the name panel stays until a name is decided";
    ASSERT_TRUE(g.shown("Canvas/QuitPanel"));
    g.key(platform::Key::Back);
    EXPECT_FALSE(g.shown("Canvas/QuitPanel")) << "Escape again is no";
    EXPECT_TRUE(g.shown("Canvas/Panel"));
    g.key(platform::Key::Back);
    ASSERT_TRUE(g.click("Canvas/QuitPanel/Card/QuitNoButton"));
    EXPECT_TRUE(g.shown("Canvas/Panel"));
    EXPECT_FALSE(g.engine.app().quitRequested());
    // None of the ways out of the question may store a name, or the next launch would take the
    // player for a named one.
    EXPECT_FALSE(g.settings->hasKey("name"));

    // The way on is a decided name.
    ASSERT_TRUE(g.type("Canvas/Panel/Panel/InputField", "Aoi"));
    ASSERT_TRUE(g.click("Canvas/Panel/Panel/DecideButton"));
    ASSERT_TRUE(g.runUntilScene("ProfileScene", 1));
    // rfind from position 0 can only match at the very start, so 0 means the name begins with
    // "Aoi(ID:". The characters after that are made by the game and not known here.
    EXPECT_EQ(g.storedText("name").rfind("Aoi(ID:", 0), 0u) << g.storedText("name");
}

TEST(HomeScreen, ButtonsLeadOnOrSayTheSceneIsMissing) {
    struct Case {
        const char* button;
        const char* scene;
        bool inPanel;  // the settings panel is opened first
    } cases[] = {
        {"Canvas/StageButton", "StageSelectScene", false}, {"Canvas/ProfileButton", "ProfileScene", false},
        {"Canvas/PrivacyButton", "PrivacyScene", false},   {"Canvas/FittingButton", "FittingScene", false},
        {"Canvas/RankingButton", "RankingScene", false},   {"Canvas/SettingPanel/AccountButton", "Loginsignin", true}};
    // Every row gets its own game, since the click before it has left the home screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Game g;
        g.settings->setString("name", "Aoi(ID:abc123)");
        g.load("StartingScene");
        // The account button sits inside the settings panel, which is closed after the load, so it
        // can't be clicked until the panel is open.
        if (c.inPanel) {
            ASSERT_TRUE(g.click("Canvas/SettingButton"));
        }
        ASSERT_TRUE(g.click(c.button));
        // The click asks for the scene; one more frame lets the change take place before the
        // active scene is read.
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), c.scene);
        if (std::string(c.scene) == "StartingScene") {
            EXPECT_TRUE(g.engine.log().contains("is not in this build"));
        }
    }
}

}  // namespace
