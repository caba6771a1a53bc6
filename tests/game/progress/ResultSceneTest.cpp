// The real "ResultScene" after a prepared play: what appears when, what is counted and stored,
// what is submitted to the ranking, and where its buttons lead.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "game/home/StartingGameManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using progresstest::Game;
using progresstest::PlayRecord;

// Runs frames until `seconds` after the scene's first frame.
void runUntil(Game& g, double seconds) {
    while (g.engine.time().timeSinceSceneLoad < seconds) g.engine.frame();
}

// "firstplay" is 0, so this is a later play: the three ways on appear and the home-only button
// stays hidden. 15000 points beat the stored 900, so the best label and the stored best both
// change.
TEST(ResultScene, RevealsEachStatisticOnItsTimetable) {
    Game g;
    g.settings->setInt("firstplay", 0);
    g.settings->setInt("highscore", 900);
    // In field order: distance 123, 2 homeruns, 3 crushed of 7 targets, 15000 points, stage 1. The
    // expected "43" percent comes from 3 of 7. The record goes into static fields that the scene
    // reads, so it has to be applied before the load.
    PlayRecord{123, 2, 3, 7, 15000, 1}.apply();
    g.load("ResultScene");

    // Nothing is shown in the first frame; the percent sign and the ways on are hidden.
    for (const char* l : {"Canvas/DistanceTMP", "Canvas/HomerunTMP", "Canvas/CrushTMP", "Canvas/CrushPerNumTMP",
                          "Canvas/NumTMP", "Canvas/HighScoreTMP"})
        EXPECT_EQ(g.text(l), "") << l;
    for (const char* o : {"Canvas/PerTMP", "Canvas/StartButton", "Canvas/StageButton", "Canvas/TitleButton",
                          "Canvas/TitleButton2", "Canvas/NewImage", "Canvas/RankinImage"})
        EXPECT_FALSE(g.shown(o)) << o;

    struct Reveal {
        const char* path;
        std::string text;  // empty: an object that appears
        double at;
    };
    const std::vector<Reveal> reveals{
        {"Canvas/DistanceTMP", "123", 0.5},    {"Canvas/HomerunTMP", "2", 1.0}, {"Canvas/CrushTMP", "3", 1.5},
        {"Canvas/CrushPerNumTMP", "43", 2.0},  {"Canvas/PerTMP", "", 2.0},      {"Canvas/NumTMP", "15000", 3.0},
        {"Canvas/HighScoreTMP", "15000", 3.0}, {"Canvas/StartButton", "", 3.0}, {"Canvas/StageButton", "", 3.0},
        {"Canvas/TitleButton", "", 3.0}};
    std::map<std::string, double> seen;
    const double frame = g.engine.deltaTime();
    // Samples after each frame until two seconds past the last expected reveal, so a late entry is
    // reported with its time and not as missing.
    while (g.engine.time().timeSinceSceneLoad < 5.0) {
        g.engine.frame();
        for (const auto& r : reveals) {
            // A label counts as revealed only when it holds its final text; an entry without text
            // counts when its object is visible.
            const bool there = r.text.empty() ? g.shown(r.path) : g.text(r.path) == r.text;
            // Only the first sighting is kept, since the later frames see the same entry again.
            if (there && !seen.count(r.path)) seen[r.path] = g.engine.time().timeSinceSceneLoad;
        }
    }
    for (const auto& r : reveals) {
        ASSERT_TRUE(seen.count(r.path)) << r.path << " never appeared";
        // Reveals can only be observed at frame ends, so a time may be off by about a frame; the
        // half frame on top absorbs rounding.
        EXPECT_NEAR(seen[r.path], r.at, 1.5 * frame) << r.path;
    }
    EXPECT_FALSE(g.shown("Canvas/TitleButton2"));
    EXPECT_FALSE(g.shown("Canvas/NewImage"));
    EXPECT_EQ(g.stored("highscore"), 15000);
    EXPECT_EQ(g.stored("stage1"), 1);
}

// A later play adds 1 to its own stage's counter. Stages 3 to 6 also have a flag: 0 turns into 1
// and shows the new badge, while 1 and 2 stay as they are and show none. For example, stage 5 with
// 2 plays and flag 2 ends at 3 plays, flag 2, no badge.
TEST(ResultScene, CountsThePlayAndFlagsFirstResultsPerStage) {
    struct Case {
        int stage;
        int plays, flag;            // stored before the result
        int playsAfter, flagAfter;  // flag -1: no flag for this stage
        bool newBadge;
    };
    const Case cases[] = {
        {1, 0, -1, 1, -1, false}, {1, 4, -1, 5, -1, false}, {2, 0, -1, 1, -1, false}, {2, 7, -1, 8, -1, false},
        {3, 0, 0, 1, 1, true},    {3, 1, 1, 2, 1, false},   {3, 1, 2, 2, 2, false},   {4, 0, 0, 1, 1, true},
        {5, 2, 2, 3, 2, false},   {5, 0, 0, 1, 1, true},    {6, 0, 0, 1, 1, true},    {6, 3, 1, 4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " plays " + std::to_string(c.plays));
        Game g;
        g.settings->setInt("firstplay", 0);
        const std::string counter = "stage" + std::to_string(c.stage);
        const std::string flag = counter + "firstplay";
        g.settings->setInt(counter, c.plays);
        // With -1 the key is left unset, so the check below can tell "never created" from a stored
        // 0.
        if (c.flag >= 0) g.settings->setInt(flag, c.flag);
        PlayRecord{50, 0, 1, 10, 800, c.stage}.apply();
        g.load("ResultScene");
        // Half a second past the reveal at 3 seconds, when the outcome has been stored.
        runUntil(g, 3.5);

        EXPECT_EQ(g.stored(counter.c_str()), c.playsAfter);
        if (c.flagAfter >= 0) {
            EXPECT_EQ(g.stored(flag.c_str()), c.flagAfter);
        } else {
            // Stages 1 and 2 have no first-result flag; none is created for them.
            EXPECT_FALSE(g.settings->hasKey(flag));
        }
        EXPECT_EQ(g.shown("Canvas/NewImage"), c.newBadge);
        EXPECT_EQ(g.stored("firstplay"), 0);
        // Only the played stage is counted.
        for (int k = 1; k <= 8; ++k) {
            if (k == c.stage) continue;
            // Absence is checked, not a value of 0: even writing a zero for another stage would
            // fail here.
            EXPECT_FALSE(g.settings->hasKey("stage" + std::to_string(k))) << k;
        }
        EXPECT_TRUE(g.shown("Canvas/StartButton"));
        EXPECT_TRUE(g.shown("Canvas/StageButton"));
        EXPECT_TRUE(g.shown("Canvas/TitleButton"));
        EXPECT_FALSE(g.shown("Canvas/TitleButton2"));
    }
}

// The play's count, its first-result flag and its new best are one outcome. A child plays the
// result screen on a settings file and is killed (SIGKILL) after each statement of the store's
// writes in turn: the file then holds the whole outcome or none of it, never a counted play
// without its best.
TEST(ResultScene, AKillWhileStoringTheOutcomeKeepsTheCountAndTheBestTogether) {
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the name of the real directory.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bb-result-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    // Writes the state before the play. The store is closed when the lambda returns, so the child
    // opens the file on its own.
    auto seed = [&dir] {
        platform::SettingsStore s(dir);
        s.setInt("firstplay", 2);  // rewritten to 0: four values in the outcome
        s.setInt("stage3", 2);
        s.setInt("stage3firstplay", 0);
        s.setInt("highscore3", 500);
    };
    seed();
    bool ranThrough = false;
    int whole = 0;
    // Each round moves the kill one statement further, until a child finishes because it runs
    // fewer statements than killAt. The limit of 40 only keeps the loop finite.
    for (int killAt = 1; killAt < 40 && !ranThrough; ++killAt) {
        SCOPED_TRACE("kill after statement " + std::to_string(killAt));
        // The store opened further down is local to the round, so no open store is carried across
        // the fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Game g(true, platform::Systems::None, {}, dir);
            // A store that is not persistent would leave the file untouched, and each round would
            // then pass as "nothing stored". The exit codes tell the causes apart: 3 for this, 4
            // for a scene that did not load, 5 for ending in another scene.
            if (!g.settings->persistent()) _exit(3);
            // Installed before the scene loads, so that the writes of the result pass through it.
            // SIGKILL cannot be caught, so the child gets no chance to flush, roll back or run
            // destructors.
            g.settings->setStatementHook([killAt](int n) {
                if (n == killAt) raise(SIGKILL);
            });
            PlayRecord{200, 1, 5, 10, 9000, 3}.apply();
            if (!g.engine.loadScene("ResultScene")) _exit(4);
            while (g.engine.time().frameCount < 400) g.engine.frame();
            // _exit ends the child at once, without returning into the test runner or running the
            // exit handlers copied from the parent.
            _exit(g.engine.activeSceneName() == "ResultScene" ? 0 : 5);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A normal exit means that no statement reached killAt, so there is nothing left to
        // interrupt. A code other than 0 is a failure of the child's setup and stops the test.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            ranThrough = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        // Opened only after waitpid, when the child is gone, so it reads what survived on disk.
        platform::SettingsStore s(dir);
        const int plays = s.getInt("stage3", -1), flag = s.getInt("stage3firstplay", -1),
                  best = s.getInt("highscore3", -1), first = s.getInt("firstplay", -1);
        // The four values must move together: 3 plays, flag 1, best 9000, firstplay 0, against the
        // seeded 2, 0, 500, 2. A mixture such as 3 plays with best 500 matches neither side and
        // fails.
        const bool all = plays == 3 && flag == 1 && best == 9000 && first == 0;
        const bool none = plays == 2 && flag == 0 && best == 500 && first == 2;
        EXPECT_TRUE(all || none) << "plays " << plays << ", first-result flag " << flag << ", best " << best
                                 << ", firstplay " << first;
        // Only a stored outcome has to be undone; after "none" the file still holds the seed.
        if (all) {
            ++whole;
            seed();
        }
    }
    EXPECT_TRUE(ranThrough);
    // Once at the commit's statement, and once by the run that went through.
    EXPECT_EQ(whole, 2);
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// With no "firstplay" key the play counts as the first one. Its counter of 1 for stage 1 is what
// opens stage 2 in the unlock rule.
TEST(ResultScene, FirstPlayOffersOnlyHomeAndUnlocksStageTwo) {
    for (int point : {0, 500}) {
        SCOPED_TRACE(point);
        Game g;  // a fresh installation: no keys at all
        auto* ranking = g.addRanking();
        game::StartingGameManager::playerName = "Aoi";
        // The id already includes its parentheses, and the submitted name is the plain joining of
        // both: "Aoi" and "(ID:a1b2c3)" give "Aoi(ID:a1b2c3)".
        game::StartingGameManager::id = "(ID:a1b2c3)";
        PlayRecord{10, 0, 0, 5, point, 1}.apply();
        g.load("ResultScene");
        runUntil(g, 4.5);

        EXPECT_TRUE(g.shown("Canvas/TitleButton2"));
        for (const char* o : {"Canvas/StartButton", "Canvas/StageButton", "Canvas/TitleButton"})
            EXPECT_FALSE(g.shown(o)) << o;
        EXPECT_EQ(g.stored("stage1"), 1);
        EXPECT_EQ(g.stored("firstplay"), 0);
        // The fallback is 0 here, so for the play with 0 points this holds whether the key was
        // written or not; the play with 500 points needs the stored value.
        EXPECT_EQ(g.stored("highscore", 0), point);
        EXPECT_EQ(g.text("Canvas/HighScoreTMP"), std::to_string(point));
        // The very first play is handed over whatever its points (the client drops 0 itself).
        ASSERT_EQ(ranking->calls.size(), 1u);
        EXPECT_EQ(ranking->calls[0].name, "Aoi(ID:a1b2c3)");
        EXPECT_EQ(ranking->calls[0].score, point);
    }
}

// The play is on stage 2 so that the two paths differ: a later play raises "stage2" from 3 to 4,
// while a first play would count for stage 1.
TEST(ResultScene, AnUnexpectedFirstPlayValueCountsAsALaterPlayAndOpensEveryWayOn) {
    // Only 1 is the first play. Any other value must not lock the player into the home-only
    // result: it is a later play, and the flag is put right.
    for (int firstplay : {2, -1, 1000}) {
        SCOPED_TRACE(firstplay);
        Game g;
        g.settings->setInt("firstplay", firstplay);
        g.settings->setInt("stage2", 3);
        PlayRecord{10, 0, 1, 2, 700, 2}.apply();
        g.load("ResultScene");
        runUntil(g, 3.5);
        for (const char* o : {"Canvas/StartButton", "Canvas/StageButton", "Canvas/TitleButton"})
            EXPECT_TRUE(g.shown(o)) << o;
        EXPECT_FALSE(g.shown("Canvas/TitleButton2"));
        EXPECT_EQ(g.stored("stage2"), 4);
        // An absent "stage1" shows that the first-play path was not taken.
        EXPECT_FALSE(g.settings->hasKey("stage1"));
        EXPECT_EQ(g.stored("firstplay"), 0);
    }
}

// The counter becomes the larger of its old value and 1: 0 gives 1, 1 stays 1, 7 stays 7. A later
// play would add instead and turn 1 into 2.
TEST(ResultScene, TheFirstPlayNeverLowersStageOnesCounter) {
    // "firstplay" can be 1 over counters that already grew (a store restored from an older
    // copy): the first play's count keeps the larger value.
    struct Case {
        int stage1Before, stage1After;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{7, 7}}) {
        SCOPED_TRACE(c.stage1Before);
        Game g;
        g.settings->setInt("firstplay", 1);
        g.settings->setInt("stage1", c.stage1Before);
        PlayRecord{10, 0, 0, 5, 100, 1}.apply();
        g.load("ResultScene");
        runUntil(g, 3.5);
        EXPECT_EQ(g.stored("stage1"), c.stage1After);
        EXPECT_EQ(g.stored("firstplay"), 0);
        // A grown counter does not change the kind of play: "firstplay" alone decides that only
        // the way home is offered.
        EXPECT_TRUE(g.shown("Canvas/TitleButton2"));
    }
}

// A best is replaced only by a strictly greater score, and the same comparison decides on the
// submission: 500 over 100 is stored and sent, 500 over 500 is not. The label shows the best after
// the play, so 500 points against 900 still read "900".
TEST(ResultScene, BestScoreOnlyRisesAndOnlyABetterPlayIsSubmitted) {
    struct Case {
        int stage, stored, point;
        int storedAfter;
        const char* label;
        bool submitted;
    };
    const Case cases[] = {
        {1, 100, 500, 500, "500", true},
        {1, 500, 500, 500, "500", false},
        {1, 900, 500, 900, "900", false},
        {4, 0, 1, 1, "1", true},
        {6, 20000, 19999, 20000, "20000", false},
        {3, -5, -1, -1, "-1", true},  // wrapped scores still compare as signed numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " best " + std::to_string(c.stored) + " points " +
                     std::to_string(c.point));
        Game g;
        auto* ranking = g.addRanking();
        g.settings->setInt("firstplay", 0);
        // Stage 1's key has no number; stage 4's is "highscore4".
        const std::string key = c.stage == 1 ? "highscore" : "highscore" + std::to_string(c.stage);
        g.settings->setInt(key, c.stored);
        PlayRecord{0, 0, 0, 0, c.point, c.stage}.apply();
        g.load("ResultScene");
        // The submission has already happened when the load returns, well before the reveal at 3
        // seconds stores the best. It therefore has to compare with the old best.
        EXPECT_EQ(ranking->calls.size(), c.submitted ? 1u : 0u);
        runUntil(g, 3.5);
        EXPECT_EQ(g.stored(key.c_str()), c.storedAfter);
        EXPECT_EQ(g.text("Canvas/HighScoreTMP"), c.label);
        // A second look after the reveal: further frames must not submit again or change the
        // stored best.
        runUntil(g, 4.5);
        EXPECT_EQ(g.stored(key.c_str()), c.storedAfter);
        EXPECT_EQ(g.text("Canvas/HighScoreTMP"), c.label);
        EXPECT_EQ(ranking->calls.size(), c.submitted ? 1u : 0u);
    }
}

// Stage 7 has no ranking, so its 99999 points are shown but neither stored nor submitted, and the
// best label stays empty. The buttons must still appear, or the player could not leave the screen.
TEST(ResultScene, AStageOutsideOneToSixCountsNothingAndKeepsItsBests) {
    Game g;
    auto* ranking = g.addRanking();
    g.settings->setInt("firstplay", 0);
    PlayRecord{10, 1, 2, 4, 99999, 7}.apply();
    g.load("ResultScene");
    runUntil(g, 4.5);
    EXPECT_TRUE(ranking->calls.empty());
    EXPECT_EQ(g.text("Canvas/NumTMP"), "99999");
    EXPECT_EQ(g.text("Canvas/HighScoreTMP"), "");
    EXPECT_TRUE(g.shown("Canvas/StartButton"));
    for (const char* k : {"highscore", "stage1", "stage7", "stage8"}) EXPECT_FALSE(g.settings->hasKey(k)) << k;
}

// The ranking object is optional: without one the submission is skipped, while the best is still
// stored. The record also has 0 targets, so the rate must come out as "0" without a division by
// zero.
TEST(ResultScene, WithoutARankingObjectNothingIsSubmittedAndTheScreenWorks) {
    Game g;  // firstplay absent: would submit if a client were there
    PlayRecord{10, 0, 1, 0, 700, 1}.apply();
    g.load("ResultScene");
    runUntil(g, 4.5);
    EXPECT_EQ(g.text("Canvas/CrushPerNumTMP"), "0");
    EXPECT_EQ(g.text("Canvas/NumTMP"), "700");
    EXPECT_EQ(g.stored("highscore"), 700);
}

// The outcome is stored by the reveal at 3 seconds, so leaving at 2.5 must drop it, even with 7000
// points and no best yet.
TEST(ResultScene, LeavingBeforeThreeSecondsCountsNothing) {
    Game g;
    g.settings->setInt("firstplay", 0);
    g.settings->setInt("stage2", 1);
    PlayRecord{10, 0, 1, 2, 7000, 2}.apply();
    g.load("ResultScene");
    runUntil(g, 2.5);
    ASSERT_TRUE(g.engine.loadScene("StartingScene"));
    // Gives a reveal that outlived its scene the time to fire and write, which the checks below
    // would then notice.
    g.engine.runFrames(300);
    EXPECT_EQ(g.stored("stage2"), 1);
    EXPECT_FALSE(g.settings->hasKey("highscore2"));
}

// After stage 3, the start button replays it and keeps stageNum at 3, the stage button opens stage
// select with the next stage, 4, chosen, and the title button leaves the number alone. If the
// target scene is missing, the click is logged and the result screen stays active.
TEST(ResultScene, ButtonsLeadOnOrSayTheSceneIsMissing) {
    struct Case {
        const char* button;
        bool withScenes;
        const char* scene;  // where the click leads
        int stageNumAfter;
    };
    const Case cases[] = {
        {"Canvas/StartButton", true, "MainScene3", 3},
        {"Canvas/StageButton", true, "StageSelectScene", 4},
        {"Canvas/TitleButton", true, "StartingScene", 3},
        {"Canvas/StartButton", false, "ResultScene", 3},  // no stage 3 in this build
        {"Canvas/TitleButton", false, "ResultScene", 3},  // no home screen in this build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.withScenes ? "" : " (missing scenes)"));
        // The build without the two scenes the buttons lead to: stage 3 and the home screen.
        Game g(c.withScenes, platform::Systems::None, {"StartingScene", "MainScene3"});
        // A later play, since a first play would offer none of the three buttons tested here.
        g.settings->setInt("firstplay", 0);
        g.settings->setInt("stage3", 2);
        PlayRecord{10, 0, 1, 2, 7000, 3}.apply();
        g.load("ResultScene");
        // Just past 3 seconds, when the buttons appear; before that there is nothing to click.
        runUntil(g, 3.2);
        ASSERT_TRUE(g.click(c.button));
        g.engine.runFrames(2);
        EXPECT_EQ(g.engine.activeSceneName(), c.scene);
        EXPECT_EQ(game::StageSelectManager::stageNum, c.stageNumAfter);
        if (!c.withScenes) {
            EXPECT_TRUE(g.engine.log().contains("is not in this build"));
            // The result screen remains in use after a failed click, so its music must still be
            // on.
            EXPECT_TRUE(g.shown("BGM"));
        }
    }
}

// The default record is stage 1 with 0 points, and no settings are stored, so this is a first play
// and TitleButton2 is the button on offer.
TEST(ResultScene, FirstPlayHomeButtonLeadsHome) {
    Game g;
    PlayRecord{}.apply();
    g.load("ResultScene");
    runUntil(g, 3.2);
    ASSERT_TRUE(g.click("Canvas/TitleButton2"));
    g.engine.runFrames(2);
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
}

// The same key press is tried under both platform names, and only "Android" reacts: it stores the
// hat and asks to quit. On "Linux" nothing is written, and the -999 expected there is what
// stored() returns for an absent key.
TEST(ResultScene, BackKeyOnAndroidStoresTheHatAndQuits) {
    for (bool android : {false, true}) {
        SCOPED_TRACE(android);
        Game g;
        g.engine.app().setPlatformName(android ? "Android" : "Linux");
        g.settings->setInt("firstplay", 0);
        game::StartingGameManager::hat = 4;
        PlayRecord{10, 0, 1, 2, 700, 1}.apply();
        g.load("ResultScene");
        // One second is well before the reveal at 3 seconds, so a "highscore" key found afterwards
        // could only come from the back key.
        runUntil(g, 1.0);
        g.input->key(platform::Key::Back);
        g.engine.frame();
        EXPECT_EQ(g.engine.app().quitRequested(), android);
        EXPECT_EQ(g.stored("hat"), android ? 4 : -999);
        // Best scores are stored by the reveal, never by the back key.
        EXPECT_FALSE(g.settings->hasKey("highscore"));
    }
}

// The switch decides whether the scene's BGM object is active: 0 hides it, 1 leaves it on.
TEST(ResultScene, MusicFollowsTheStoredSwitch) {
    for (int bgm : {0, 1}) {
        Game g;
        g.settings->setInt("bgm", bgm);
        g.load("ResultScene");
        EXPECT_EQ(g.shown("BGM"), bgm == 1);
    }
}

// The same 4500 points give the middle picture on stage 5 and the low one on stage 1, so the grade
// must use the played stage's bands. The background follows the stage number until "stage8" is
// above 0; from then on it is drawn from the eight.
TEST(ResultScene, GradeAndBackgroundPictures) {
    struct Case {
        int stage, point, stage8;
        const char* grade;
        const char* back;  // null: one of the eight
    };
    const Case cases[] = {
        {5, 4500, 0, "ResultGradeMiddle", "ResultBack5"}, {5, 4499, 0, "ResultGradeLow", "ResultBack5"},
        {1, 4500, 0, "ResultGradeLow", "ResultBack1"},    {1, 20000, 0, "ResultGradeHigh", "ResultBack1"},
        {7, 50000, 0, "ResultGradeLow", "ResultBack1"},  // scene's own pictures stay
        {1, 100, 1, "ResultGradeLow", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " points " + std::to_string(c.point));
        Game g;
        g.settings->setInt("stage8", c.stage8);
        PlayRecord{0, 0, 0, 0, c.point, c.stage}.apply();
        g.load("ResultScene");
        EXPECT_EQ(g.picture("Canvas/FrontImage"), c.grade);
        if (c.back) {
            EXPECT_EQ(g.picture("Canvas/BackImage"), c.back);
        } else {
            const std::string p = g.picture("Canvas/BackImage");
            // Has to hold before the number is read: the prefix is ten characters long, so
            // "ResultBack5" leaves "5", while another name could make stoi throw.
            ASSERT_EQ(p.rfind("ResultBack", 0), 0u) << p;
            const int n = std::stoi(p.substr(10));
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 8);
        }
    }
}

// One draw per fixed seed makes the outcome repeatable. With eight equally likely pictures, 80
// draws miss a given one with a chance of about 2 in 100000, so a picture missing here points to
// the range of the draw.
TEST(ResultScene, SeenEndingDrawsBackgroundsFromAllEight) {
    std::map<std::string, int> drawn;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        Game g;
        // Seeded before the load, because the background is already chosen when the load returns.
        g.engine.random().setSeed(seed);
        g.settings->setInt("stage8", 2);
        PlayRecord{0, 0, 0, 0, 0, 1}.apply();
        g.load("ResultScene");
        ++drawn[g.picture("Canvas/BackImage")];
    }
    // Eight different names, each with the right prefix, rule out both a picture that is never
    // drawn and a ninth one.
    EXPECT_EQ(drawn.size(), 8u);
    for (auto& [p, n] : drawn) EXPECT_EQ(p.rfind("ResultBack", 0), 0u) << p;
}

}  // namespace
