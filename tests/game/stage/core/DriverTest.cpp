// The stage driver on a small stage: start-up, reveal, clock, ends of play, points, pitches,
// costume display and the scene it hands over to.
#include <climits>

#include "DriverFixture.h"
#include "game/progress/StageSelectManager.h"
#include "game/stage/Ball.h"

namespace {

using stage_test::DriverStage;
using stage_test::kHats;
using stage_test::kUniforms;

// These tests drive the stage driver through its public fields and static play record, step
// frames, and read back labels, controls, points and the active scene. Loading a DriverStage runs
// the start-up, and endIntro switches off the intro camera so that the controls appear. After
// that, throwFlag requests a pitch, while playTime reaching 180 or ballNum reaching 0 ends the
// play and leads to a scene change 3 s later. The static fields outlive an engine, so loops that
// build a stage for each case reset them first.
class Driver : public stage_test::StaticsGuard {};

// The expected values that overflow are computed in uint32_t, because signed overflow is undefined
// in C++ and the test must not rely on it.
TEST_F(Driver, PointFormulaWrapsAndSurvivesNoTargets) {
    struct Case {
        int32_t h, r, c, t, w, expected;
    };
    // The score is (H*10 + R*1000 + C*W) * (C/T + 1) with integer division, wrapping at 32 bits.
    // In the second row the sum is 5000 and 30/10 gives 3, so the result is 5000 * 4 = 20000.
    // INT_MAX * 10 wraps to -10. With C = 10 and T = -1 the factor is -9 and the result -9000.
    const Case cases[] = {
        {120, 2, 0, 50, 100, 120 * 10 + 2000},                  // nothing crushed: H*10 + R*1000
        {100, 1, 30, 10, 100, (1000 + 1000 + 3000) * (3 + 1)},  // crush rate 3 multiplies
        {100, 1, 9, 10, 500, (1000 + 1000 + 4500) * 1},         // 9/10 truncates to 0
        {100, 1, 5, 0, 100, 1000 + 1000 + 500},                 // T = 0: the factor is 1
        {INT_MAX, 0, 0, 1, 100, static_cast<int32_t>(static_cast<uint32_t>(INT_MAX) * 10u)},  // wraps
        {0, 0, 10, -1, 100, static_cast<int32_t>(1000u * static_cast<uint32_t>(-10 + 1))},
        {0, 0, INT_MIN, -1, 1, INT_MIN},  // INT_MIN / -1 wraps, no trap
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::GameManager::Point(c.h, c.r, c.c, c.t, c.w), c.expected)
            << "H=" << c.h << " R=" << c.r << " C=" << c.c << " T=" << c.t << " W=" << c.w;
}

TEST_F(Driver, StartResetsThePlayRecordAndHidesTheControls) {
    // The record is filled with leftovers before the stage exists, so the zeros below can only
    // come from the driver's start-up.
    game::GameManager::homerunNum = 7;
    game::GameManager::highDistance = 300;
    game::GameManager::crushNum = 4;
    game::GameManager::point = 99;
    DriverStage s;
    EXPECT_EQ(game::GameManager::homerunNum, 0);
    EXPECT_EQ(game::GameManager::highDistance, 0);
    EXPECT_EQ(game::GameManager::crushNum, 0);
    EXPECT_EQ(game::GameManager::point, 0);
    // Every collider within 1000 of the origin: the ball's sphere here.
    EXPECT_EQ(game::GameManager::targetNum, 1);
    for (const char* c : {"SwingButton", "GoButton", "Slider", "Image", "RawImage", "RetireButton", "RetirePanel"})
        EXPECT_FALSE(s.find("Canvas")->child(c)->activeSelf()) << c;
    EXPECT_EQ(s.gm().ballNum, 5);
    EXPECT_EQ(s.label("LimitBallNumTMP").text(), "5");
    EXPECT_EQ(s.label("TimeTMP").text(), "180");
    EXPECT_TRUE(s.gm().hitSlider);
}

TEST_F(Driver, FirstPlayDecidesTheRetireButton) {
    struct Case {
        const char* what;
        int firstplay;  // -1: key absent
        bool retireShown;
    };
    // A missing key behaves like 1, a first play, so only a stored 0 brings up the retire button.
    for (const Case& c : {Case{"absent", -1, false}, Case{"first play", 1, false}, Case{"later play", 0, true}}) {
        platform::StaticFields::resetAll();
        DriverStage s("DriverStage", {}, true, [&](platform::SettingsStore& st) {
            if (c.firstplay >= 0) st.setInt("firstplay", c.firstplay);
        });
        // The condition is never true, so this just runs five frames with the intro camera still
        // on.
        s.runUntil([] { return false; }, 5);
        EXPECT_FALSE(s.active("Canvas/GoButton")) << c.what << ": hidden during the intro";
        s.endIntro();
        for (const char* shown :
             {"Canvas/SwingButton", "Canvas/GoButton", "Canvas/Slider", "Canvas/Image", "Canvas/RawImage"})
            EXPECT_TRUE(s.active(shown)) << c.what << " " << shown;
        EXPECT_EQ(s.active("Canvas/RetireButton"), c.retireShown) << c.what;
        // The reveal happens once: hiding a control afterwards is not undone.
        s.find("Canvas/SwingButton")->setActive(false);
        s.engine.frame();
        EXPECT_FALSE(s.active("Canvas/SwingButton")) << c.what;
    }
}

TEST_F(Driver, CostumeShowsTheStoredHatAndUniform) {
    struct Case {
        int hat, cloth;  // -100: key absent
        int hatShown;    // 1..5 or 0 none
        int clothShown;  // 1..5 or 0 none
    };
    // A missing hat counts as 0, none, and a missing uniform as 1. Stored numbers outside 1 to 5
    // show nothing and do not fall back to the default. The marker for a missing key is -100
    // because -1 is itself a tested value.
    const Case cases[] = {{-100, -100, 0, 1}, {3, 2, 3, 2}, {5, 5, 5, 5}, {6, 0, 0, 0}, {-1, 6, 0, 0}, {1, -1, 1, 0}};
    for (const Case& c : cases) {
        platform::StaticFields::resetAll();
        DriverStage s("DriverStage", {}, true, [&](platform::SettingsStore& st) {
            if (c.hat != -100) st.setInt("hat", c.hat);
            if (c.cloth != -100) st.setInt("cloth", c.cloth);
        });
        EXPECT_EQ(game::GameManager::hat, c.hat == -100 ? 0 : c.hat);
        EXPECT_EQ(game::GameManager::cloth, c.cloth == -100 ? 1 : c.cloth);
        ASSERT_TRUE(s.gm().myHead);
        EXPECT_EQ(s.gm().myHead->name(), "J_Bip_C_Head");
        for (int i = 0; i < 5; ++i) {
            // Stored numbers start at 1 and the array at 0, so hat 3 is kHats[2], the WizardsHat.
            // Going through all five also proves that the others stay hidden.
            EXPECT_EQ(s.gm().myHead->child(kHats[i])->activeSelf(), c.hatShown == i + 1)
                << "hat " << c.hat << " " << kHats[i];
            EXPECT_EQ(s.find("Humanoid")->child(kUniforms[i])->activeSelf(), c.clothShown == i + 1)
                << "cloth " << c.cloth << " " << kUniforms[i];
        }
    }
}

TEST_F(Driver, WithoutSettingsStoreEverythingTakesTheDefaults) {
    // With no store at all, the driver must act as it does for missing keys: no hat, the first
    // uniform, music on.
    DriverStage s("DriverStage", {}, false);
    EXPECT_EQ(game::GameManager::hat, 0);
    EXPECT_EQ(game::GameManager::cloth, 1);
    EXPECT_TRUE(s.active("BGM"));
    s.endIntro();
    EXPECT_FALSE(s.active("Canvas/RetireButton"));  // "firstplay" counts as 1
}

TEST_F(Driver, MusicOffHidesBgm) {
    DriverStage s("DriverStage", {}, true, [](platform::SettingsStore& st) { st.setInt("bgm", 0); });
    EXPECT_FALSE(s.active("BGM"));
}

TEST_F(Driver, SearchHeadTakesTheLastHeadWithChildren) {
    platform::Engine e;
    auto* root = e.createObject("Humanoid");
    auto* first = e.createObject("J_Bip_C_Head", e.createObject("A", root));
    e.createObject("Hat", first);
    auto* leaf = e.createObject("J_Bip_C_Head", e.createObject("B", root));  // no children: never taken
    // This head comes later in the tree than the first and also has a child, so it replaces the
    // earlier match.
    auto* second = e.createObject("J_Bip_C_Head", e.createObject("C", root));
    e.createObject("Hat", second);
    (void)leaf;
    auto* gm = e.createObject("GameManager")->addComponent<game::GameManager>();
    gm->SearchHead(root);
    EXPECT_EQ(gm->myHead.get(), second);
    // Cleared first so that the head found above cannot pass for a result of the next search. That
    // search starts at the childless head itself, which is not taken either.
    gm->myHead = nullptr;
    gm->SearchHead(leaf);
    EXPECT_FALSE(gm->myHead);
}

TEST_F(Driver, RemainingTimeIsRoundedToWholeSeconds) {
    DriverStage s;
    struct Case {
        float playTime;
        const char* shown;
    };
    // The frame adds 1/60 s before the label is written.
    const float dt = 1.0f / 60.0f;
    // 180 - 10.4 = 169.6 shows as 170, and 180 - 10.6 = 169.4 as 169. Near the end, 0.6 s left
    // shows as 1 but 0.45 s already shows as 0, although the play is not over yet.
    for (const Case& c :
         {Case{10.4f - dt, "170"}, Case{10.6f - dt, "169"}, Case{179.4f - dt, "1"}, Case{179.55f - dt, "0"}}) {
        s.gm().playTime = c.playTime;
        s.engine.frame();
        EXPECT_EQ(s.label("TimeTMP").text(), c.shown) << c.playTime;
    }
}

TEST_F(Driver, EndWeightsByStageAndCause) {
    // H = 10, R = 1, C = 3, T = 1 (the ball's collider): (100 + 1000 + 3W) * (3 + 1).
    struct Case {
        const char* what;
        int stage;
        bool timeOut, ballOut;
        int weight;
    };
    // Only a time-out in stage 5 or 6 weighs crushes at 500. Running out of balls gives 100 even
    // in stage 5, and it wins when both happen in the same frame.
    const Case cases[] = {
        {"time-out stage 1", 1, true, false, 100}, {"time-out stage 5", 5, true, false, 500},
        {"time-out stage 6", 6, true, false, 500}, {"time-out stage 7", 7, true, false, 100},
        {"ball-out stage 5", 5, false, true, 100}, {"both at once, stage 6", 6, true, true, 100},
    };
    for (const Case& c : cases) {
        platform::StaticFields::resetAll();
        DriverStage s;
        game::StageSelectManager::stageNum = c.stage;
        // The record is set after loading because start-up zeroes it. With weight 100 the points
        // are (100 + 1000 + 300) * 4 = 5600, and with 500 they are 10400.
        game::GameManager::highDistance = 10;
        game::GameManager::homerunNum = 1;
        game::GameManager::crushNum = 3;
        if (c.timeOut) s.gm().playTime = 180.0f;
        if (c.ballOut) s.gm().ballNum = 0;
        s.engine.frame();
        EXPECT_EQ(game::GameManager::point, (100 + 1000 + 3 * c.weight) * 4) << c.what;
        EXPECT_TRUE(s.label("FinishTMP").enabled()) << c.what;
        EXPECT_FALSE(s.gm().saveFlag) << c.what;
        if (c.timeOut) {
            EXPECT_EQ(s.label("TimeTMP").text(), "0") << c.what;
        }
        // Crushes made during the last 3 s still count.
        game::GameManager::crushNum = 4;
        // The points are worked out again in this frame. The fourth crush raises both the sum and
        // the factor, so weight 100 now gives 1500 * 5 = 7500.
        s.engine.frame();
        EXPECT_EQ(game::GameManager::point, (100 + 1000 + 4 * c.weight) * 5) << c.what;
    }
}

TEST_F(Driver, EndOfPlayLoadsTheNextSceneThreeSecondsLater) {
    struct Case {
        const char* scene;
        const char* next;
    };
    for (const Case& c : {Case{"MainScene2", "ResultScene"}, Case{"MainSceneLast", "MainSceneLast3"}}) {
        platform::StaticFields::resetAll();
        stage_test::StageEngine s;
        // The target scenes must be registered before the driver can load them. One that exists
        // already is kept, otherwise a scene with a single object is enough.
        for (const char* name : {"ResultScene", "MainSceneLast3"})
            if (!s.engine.hasScene(name))
                s.engine.registerScene(name, [](platform::Engine& e) { e.createObject("Marker"); });
        s.engine.registerScene(c.scene, [](platform::Engine& e) { stage_test::buildDriverStage(e); });
        s.load(c.scene);
        s.driver()->ballNum = 0;
        s.engine.frame();  // the play ends in this frame
        // This brings the clock to 179 frames after the end of play, about 2.98 s. The three
        // frames that follow reach 182, about 3.03 s, so the change falls between the two checks.
        s.engine.runFrames(179);
        EXPECT_EQ(s.engine.activeSceneName(), c.scene) << "still there just before 3 s";
        s.engine.runFrames(3);
        EXPECT_EQ(s.engine.activeSceneName(), c.next) << c.scene;
    }
}

TEST_F(Driver, PitchReleasesTheBallAlongTheDriversBackward) {
    DriverStage s;
    s.endIntro();
    auto* ball = s.find("Humanoid2/Sphere");
    auto* body = ball->getComponent<platform::Rigidbody>();
    auto* pitcherAnim = s.animatorOf("Humanoid2");
    // Turn the driver: its forward is now +x, so the throw goes towards -x.
    s.find("GameManager")->transform().setEulerAngles({0, 90, 0});
    // The pitcher faces -z, and an unturned driver's backward is -z as well. Only a throw that
    // follows the driver's own rotation can go towards -x.
    s.gm().throwFlag = true;
    s.engine.frame();
    EXPECT_FALSE(s.gm().throwFlag);
    EXPECT_TRUE(pitcherAnim->getBool("Pit"));
    // Ends one frame short of 2.2 s after the frame that served the request. The next two frames
    // step across the release, so rounding of a frame does not matter.
    s.engine.runSeconds(2.2 - 1.0 / 60);
    EXPECT_FALSE(ball->getComponent<platform::MeshRenderer>()->enabled()) << "not before 2.2 s";
    s.engine.runFrames(2);
    EXPECT_TRUE(ball->getComponent<platform::MeshRenderer>()->enabled());
    EXPECT_TRUE(pitcherAnim->getBool("Pit"));
    // One physics step has applied force x step / mass = 10 x 0.02 / 0.1 = 2.
    s.engine.runFrames(2);
    platform::Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, -2.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    // About 2.35 s have now passed since the request was served, just beyond the 2.3 s at which
    // the flag drops.
    s.engine.runSeconds(0.1);
    EXPECT_FALSE(pitcherAnim->getBool("Pit")) << "back off at 2.3 s";
}

TEST_F(Driver, ReleasePutsTheBallAtTheReleasePointAndRestartsItsClock) {
    DriverStage s;
    auto* ball = s.find("Humanoid2/Sphere");
    // Calls the release directly, without the 2.2 s wait. The ball hangs on a pitcher turned by
    // 180 degrees and so starts at (0.55, 1.1, 6.4) in world space, which means the position below
    // must have been set by this call.
    s.gm().PitStart();
    platform::Vec3 p = ball->transform().position();
    EXPECT_NEAR(p.x, 0.8f, 1e-5f);
    EXPECT_NEAR(p.y, 0.6f, 1e-5f);
    EXPECT_NEAR(p.z, 6.0f, 1e-5f);
    EXPECT_TRUE(ball->getComponent<platform::MeshRenderer>()->enabled());
}

TEST_F(Driver, NoPitchOnceTheTimeIsUp) {
    DriverStage s;
    s.endIntro();
    s.gm().playTime = 180.0f;
    s.gm().throwFlag = true;
    // Long enough for a pitch to have reached its release at 2.2 s, but no longer, since the next
    // scene is due 3 s after the end of play.
    s.engine.runSeconds(3.0);
    EXPECT_FALSE(s.animatorOf("Humanoid2")->getBool("Pit"));
    EXPECT_FALSE(s.find("Humanoid2/Sphere")->getComponent<platform::MeshRenderer>()->enabled());
    EXPECT_TRUE(s.gm().throwFlag) << "the request is never served";
}

TEST_F(Driver, BallOutKeepsTheGoButtonHidden) {
    DriverStage s;
    s.endIntro();
    s.gm().ballNum = 0;
    s.engine.frame();
    s.find("Canvas")->child("GoButton")->setActive(true);  // e.g. the last ball's reset shows it
    // The button was shown again after the play had ended, so this frame must hide it anew: the
    // driver repeats the hiding while no balls are left.
    s.engine.frame();
    EXPECT_FALSE(s.active("Canvas/GoButton"));
}

}  // namespace
