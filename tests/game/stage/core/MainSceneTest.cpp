// Plays of "MainScene": the intro, missed pitches to the end of the play, the retire panel,
// and the bot aiming its swings at each row of the ball's sideways table.
#include "StageFixture.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/ButtonGo.h"
#include "game/stage/StageTuning.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// Plays whole games of one scene on a headless engine, stepping frames and then reading scene
// objects by path, the driver's fields and the static play record. A test builds its own
// StageEngine, loads the scene, and either waits for the controls and presses buttons itself or
// attaches the AutoPlayer and runs until a condition holds. The record lives in GameManager
// statics, which outlast a scene, so the fixture resets them around each test. Waits are capped in
// frames, written as 60 times the seconds allowed.
class MainSceneTest : public stage_test::StaticsGuard {};

// Null when the path finds nothing or the object has no Button. Callers use the result at once, so
// the control must already be shown: a hidden one is out of reach of a path.
platform::Button* button(stage_test::StageEngine& s, const std::string& path) {
    auto* o = s.find(path);
    return o ? o->getComponent<platform::Button>() : nullptr;
}

// Takes the Go button's appearance as the end of the intro. The cap is 300 frames, 5 seconds,
// against an intro of 2 to 3. A timeout only returns false, so callers must assert the result.
bool waitForControls(stage_test::StageEngine& s) {
    return s.runUntil([&] { return s.active("Canvas/GoButton"); }, 60 * 5);
}

TEST_F(MainSceneTest, IntroHandsOverTheControls) {
    stage_test::StageEngine s;
    s.load("MainScene");
    // active() is false for a missing path as well as for a hidden object, so the batting controls
    // among these names are looked up again once the intro is over.
    for (const char* c : {"Canvas/SwingButton", "Canvas/GoButton", "Canvas/Slider", "Canvas/Image", "Canvas/RawImage",
                          "Canvas/RetireButton", "Canvas/RetirePanel"})
        EXPECT_FALSE(s.active(c)) << c;
    EXPECT_TRUE(s.find("StartingCamera")->getComponent<platform::Camera>()->enabled());
    EXPECT_FALSE(s.find("Ball Camera")->getComponent<platform::Camera>()->enabled());
    EXPECT_TRUE(s.active("BGM"));
    // The label component is switched off, not its object, so the path still finds it here.
    EXPECT_FALSE(s.find("Canvas/FinishTMP")->getComponent<platform::Label>()->enabled());
    ASSERT_TRUE(waitForControls(s));
    EXPECT_GT(s.driver()->playTime, 2.0f);
    EXPECT_LT(s.driver()->playTime, 3.0f);
    for (const char* c : {"Canvas/SwingButton", "Canvas/Slider", "Canvas/Image", "Canvas/RawImage"})
        EXPECT_TRUE(s.active(c)) << c;
    EXPECT_FALSE(s.active("Canvas/RetireButton")) << "first play";
    // The batter may settle into Idle slightly after the controls show, so up to five more frames
    // are allowed.
    EXPECT_TRUE(s.animatorOf("Humanoid")->isInState("Idle") ||
                s.runUntil([&] { return s.animatorOf("Humanoid")->isInState("Idle"); }, 5));
    // The worn costume of a new player: no hat, the first uniform.
    EXPECT_TRUE(s.find("Humanoid")->child("uniform")->activeSelf());
    EXPECT_NE(s.driver()->myHead, nullptr);
}

TEST_F(MainSceneTest, PitchReachesTheBatterAboutTwoPointSixSecondsAfterRelease) {
    stage_test::StageEngine s;
    s.load("MainScene");
    ASSERT_TRUE(waitForControls(s));
    // Gives the newly shown Go button a frame to start before it is clicked.
    s.engine.frame();
    button(s, "Canvas/GoButton")->press();
    auto* ballObj = s.find("Humanoid2/Sphere");
    auto* ball = ballObj->getComponent<game::Ball>();
    // The first wait proves that the ball has left the pitcher; the second stops on the first
    // frame at or past the hitting plane. That frame can be up to 1/60 s late, about 0.017, which
    // the 0.05 tolerance on the time covers.
    ASSERT_TRUE(s.runUntil([&] { return ballObj->transform().position().z < 5.99f; }, 60 * 4));
    ASSERT_TRUE(s.runUntil([&] { return ballObj->transform().position().z <= game::tuning::kHandPosition.z; }, 60 * 4));
    EXPECT_NEAR(ball->time, 2.6f, 0.05f);
    EXPECT_NEAR(ballObj->transform().position().x, 0.8f, 1e-3f);
    EXPECT_NEAR(ballObj->transform().position().y, 0.6f, 1e-3f);
}

TEST_F(MainSceneTest, FiveMissedPitchesEndThePlayAndTheResultFollowsThreeSecondsLater) {
    stage_test::StageEngine s;
    s.load("MainScene");
    auto* bot = game::AutoPlayer::attach(s.engine, {"miss", 1.0f});
    platform::Handle<game::GameManager> gm(s.driver());
    ASSERT_TRUE(s.runUntil([&] { return gm->ballNum == 0; }, 60 * 60));
    EXPECT_EQ(bot->pitchesRequested, 5);
    EXPECT_EQ(bot->swings, 0);
    // The count reaches 0 after the driver's step of that frame, so the label and "FINISH!" need
    // one more frame to follow.
    s.engine.frame();
    EXPECT_EQ(s.find("Canvas/LimitBallNumTMP")->getComponent<platform::Label>()->text(), "0");
    EXPECT_TRUE(s.find("Canvas/FinishTMP")->getComponent<platform::Label>()->enabled());
    for (const char* c : {"Canvas/SwingButton", "Canvas/GoButton", "Canvas/Slider", "Canvas/RetireButton"})
        EXPECT_FALSE(s.active(c)) << c;
    EXPECT_EQ(game::GameManager::point, 0);
    // With the single frame above this is about 2.92 s after the last ball, still short of three;
    // the next 0.2 s crosses the limit.
    s.engine.runSeconds(2.9);
    EXPECT_EQ(s.engine.activeSceneName(), "MainScene");
    s.engine.runSeconds(0.2);
    EXPECT_EQ(s.engine.activeSceneName(), "ResultScene");
}

// The fifth missed ball resets after the driver's step of that frame and shows the Go button
// again; a click in that window must not throw a sixth pitch during "FINISH!".
TEST_F(MainSceneTest, GoClickedAsTheFifthBallResetsThrowsNoPitch) {
    stage_test::StageEngine s;
    s.load("MainScene");
    game::AutoPlayer::attach(s.engine, {"miss", 1.0f});
    platform::Handle<game::GameManager> gm(s.driver());
    ASSERT_TRUE(s.runUntil([&] { return gm->ballNum == 0; }, 60 * 60));
    // With the bot off, the click below is the only thing that can ask for a pitch.
    s.find("AutoPlayer")->setActive(false);
    ASSERT_TRUE(s.active("Canvas/GoButton")) << "the window this test is about";
    // press() must return true: the click is accepted, so the quiet frames that follow show the
    // request being ignored, not a button that refused it.
    ASSERT_TRUE(button(s, "Canvas/GoButton")->press());
    auto* pitcher = s.animatorOf("Humanoid2");
    auto* ball = s.find("Humanoid2/Sphere")->getComponent<platform::MeshRenderer>();
    // 150 frames are 2.5 s, inside the three-second wait for the result. The further second below
    // passes its end.
    for (int i = 0; i < 60 * 2 + 30; ++i) {
        s.engine.frame();
        ASSERT_FALSE(pitcher->getBool("Pit")) << "frame " << i;
        ASSERT_FALSE(ball->enabled()) << "frame " << i;
    }
    EXPECT_EQ(gm->ballNum, 0);
    s.engine.runSeconds(1.0);
    EXPECT_EQ(s.engine.activeSceneName(), "ResultScene");
}

TEST_F(MainSceneTest, RetirePanelOpensClosesAndLeavesForStageSelect) {
    stage_test::StageEngine s;
    // Must be stored before the load: without it this counts as the first play, which shows no
    // RETIRE.
    s.settings->setInt("firstplay", 0);
    s.load("MainScene");
    ASSERT_TRUE(waitForControls(s));
    ASSERT_TRUE(s.active("Canvas/RetireButton"));
    s.engine.frame();
    button(s, "Canvas/RetireButton")->press();
    ASSERT_TRUE(s.active("Canvas/RetirePanel"));
    float before = s.driver()->playTime;
    s.engine.runFrames(30);
    EXPECT_GT(s.driver()->playTime, before + 0.4f) << "the clock runs on behind the panel";
    button(s, "Canvas/RetirePanel/RetireNoButton")->press();
    EXPECT_FALSE(s.active("Canvas/RetirePanel"));
    button(s, "Canvas/RetireButton")->press();
    // No ball was hit here, so 3 is a marker that would be lost if leaving the stage cleared the
    // record.
    game::GameManager::crushNum = 3;
    button(s, "Canvas/RetirePanel/RetireYesButton")->press();
    s.engine.frame();
    EXPECT_EQ(s.engine.activeSceneName(), "StageSelectScene");
    EXPECT_EQ(game::GameManager::crushNum, 3) << "the play record stays as it was";
}

// The bot aims at each row of the sideways table; the hits must land in that row, and only
// the sweet spots at the top step are home runs.
TEST_F(MainSceneTest, BotMeetsTheBallInEveryReachableTimingWindow) {
    for (const auto& w : game::AutoPlayer::kWindows) {
        // The fixture resets only around the whole test; without this, home runs from one window
        // would count in the next.
        platform::StaticFields::resetAll();
        stage_test::StageEngine s;
        s.load("MainScene");
        platform::Handle<game::AutoPlayer> bot(game::AutoPlayer::attach(s.engine, {std::string(w.name), 1.0f}));
        platform::Handle<game::GameManager> gm(s.driver());
        // Waiting for the second meeting leaves time for the first hit to land and enter the
        // record read below.
        ASSERT_TRUE(s.runUntil([&] { return bot->meetTimes.size() >= 2; }, 60 * 60)) << w.name;
        for (float t : bot->meetTimes) {
            // The windows are open at the start and closed at the end, so a time on a shared
            // border belongs to the earlier one.
            EXPECT_GT(t, w.from) << w.name;
            EXPECT_LE(t, w.to) << w.name;
        }
        bool sweet = w.name == "sweet" || w.name == "early-sweet" || w.name == "late-sweet";
        EXPECT_EQ(game::GameManager::homerunNum > 0, sweet) << w.name;
        EXPECT_GT(game::GameManager::highDistance, 0) << w.name << ": a mistimed swing still flies";
    }
}

TEST_F(MainSceneTest, SweetSpotHomeRunFliesFarIntoTheCityAndAPlayEndsWithPoints) {
    stage_test::StageEngine s;
    s.load("MainScene");
    platform::Handle<game::AutoPlayer> bot(game::AutoPlayer::attach(s.engine, {"sweet", 1.0f}));
    platform::Handle<game::GameManager> gm(s.driver());
    // The handle is tested first because the driver goes away with its scene. The statics below
    // can be read in either case.
    ASSERT_TRUE(s.runUntil([&] { return !gm || !gm->saveFlag; }, 60 * 150));
    EXPECT_EQ(game::GameManager::homerunNum, 5);
    // Home runs land some 150 to 250 units down the field (the distance label shows 3 x that).
    EXPECT_GT(game::GameManager::highDistance, 450);
    EXPECT_LT(game::GameManager::highDistance, 750);
    int32_t expected = game::GameManager::Point(game::GameManager::highDistance, 5, game::GameManager::crushNum,
                                                game::GameManager::targetNum, 100);
    EXPECT_EQ(game::GameManager::point, expected);
    EXPECT_GT(game::GameManager::point, 5000);
}

TEST_F(MainSceneTest, BotAttachedBeforeTheLoadPlaysEveryStageThatFollows) {
    stage_test::StageEngine s;
    // No frame is run yet, unlike s.load(), so the bot is attached before the stage has played its
    // first frame.
    s.engine.loadScene("MainScene");
    platform::Handle<game::AutoPlayer> bot(game::AutoPlayer::attach(s.engine, {"miss", 1.0f}));
    EXPECT_EQ(game::AutoPlayer::attach(s.engine, {"miss", 1.0f}), bot.get()) << "one bot";
    ASSERT_TRUE(s.runUntil([&] { return s.engine.activeSceneName() == "ResultScene"; }, 60 * 60));
    // The bot has to survive the change to the result scene, as the same one must play the next
    // stage.
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->pitchesRequested, 5);
    s.engine.runFrames(10);  // nothing to play on the result screen
    EXPECT_EQ(bot->pitchesRequested, 5);
    s.engine.loadScene("MainScene");
    // The count runs on across plays, so more than 5 means a pitch asked for in the second one.
    ASSERT_TRUE(s.runUntil([&] { return bot->pitchesRequested > 5; }, 60 * 10));
}

TEST_F(MainSceneTest, UnknownBotWindowPlaysTheSweetSpot) {
    stage_test::StageEngine s;
    s.load("MainScene");
    auto* bot = game::AutoPlayer::attach(s.engine, {"nonsense", 1.0f});
    // An unknown name is not refused: the window is replaced, and the log keeps the name that was
    // given.
    EXPECT_EQ(bot->window, "sweet");
    EXPECT_TRUE(s.engine.log().contains("nonsense", "autoplay"));
}

}  // namespace
