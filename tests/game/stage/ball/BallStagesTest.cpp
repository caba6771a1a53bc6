// Sounds by the "se" switch, the alternative hit, and the rules of single stages: the stage-5
// fighter and its cut-in in flight, the robot stage's shared crush count and Go button, the
// last stage's fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BallFixture.h"
#include "game/stage/Humanoid2.h"

using balltest::Stage;
using platform::SceneObject;
using platform::Vec3;

namespace {
// Order and repeats in the played list do not matter, but the whole name must match exactly.
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

// The same hit, crush and camera start run twice on a new Stage, once with the setting at 1 and
// once at 0, so only the setting can explain a difference in the sounds.
TEST(BallSound, PlaysOnlyWhileSoundEffectsAreOn) {
    for (int se : {1, 0}) {
        SCOPED_TRACE(se);
        Stage s("MainScene", true);
        s.settings->setInt("se", se);
        s.hitAt(2.6f, 0.666f);
        s.meet(s.target("church", {0, 5, 30}, {2, 2, 2}));
        s.engine.runSeconds(1.1);  // the ball camera starts with its sound
        s.engine.frame();
        const auto sounds = s.played();
        EXPECT_EQ(has(sounds, "BatHit"), se == 1);
        EXPECT_EQ(has(sounds, "Crush"), se == 1);
        EXPECT_EQ(has(sounds, "BallCamera"), se == 1);
        if (se == 0) {
            // The three names above cover only the expected sounds; an empty list also rules out
            // any other sound.
            EXPECT_TRUE(sounds.empty());
        }
    }
}

TEST(BallSound, NoCameraSoundWhenTheBallLandedFirst) {
    Stage s("MainScene", true);
    s.hitAt(2.6f, 0.666f);
    s.meet(s.ground);
    EXPECT_TRUE(has(s.played(), "Landing"));
    // Drops the sounds of the hit and the landing, so the check after the wait sees only what was
    // played during those 1.1 s.
    s.clearSounds();
    s.engine.runSeconds(1.1);
    EXPECT_FALSE(has(s.played(), "BallCamera"));
    EXPECT_TRUE(s.engine.find("Ball Camera")->getComponent<platform::Camera>()->enabled()) << "the view still starts";
}

// Calls Homerun directly after the pitch, with no hitAt. The bat's collider stays on and hitFlag
// stays false, while countFlag, the animation speed and both sounds must still change.
TEST(BallHit, HomerunOperationHitsWithoutTimingOrBat) {
    Stage s("MainScene", true);
    s.slider->setValueWithoutNotify(1.0f);
    s.pitch(0);
    s.ball->Homerun();
    EXPECT_FALSE(s.ball->hitFlag);
    EXPECT_TRUE(s.bat->getComponent<platform::CapsuleCollider>()->enabled());
    EXPECT_TRUE(s.ball->countFlag);
    EXPECT_FLOAT_EQ(s.engine.find("Humanoid")->getComponent<platform::Animator>()->getFloat("Speed"), 1.0f);
    EXPECT_TRUE(has(s.played(), "BatHit"));
    EXPECT_TRUE(has(s.played(), "Homerun"));
    s.engine.frame();
    const Vec3 v = s.body->velocity();
    // A force held for one 0.02 s step changes speed by force * 0.02 / mass, so k turns the force
    // (-80, 100, 120) into the expected velocity. The numbers hold only if the frame above runs
    // exactly one such step.
    const float k = 0.02f / balltest::kBallMass;
    EXPECT_NEAR(v.x, -80 * k, 1e-3f);
    EXPECT_NEAR(v.z, 120 * k, 1e-3f);
    // Gravity acts in the same step and takes 9.81 * 0.02 = 0.1962 off the upward speed only.
    EXPECT_NEAR(v.y, 100 * k - 9.81f * 0.02f, 1e-3f);
}

// The waits add up from the hit and sit around the switch times: 1.9 s and 2.1 s on both sides of
// the change at 2 s, then 2.6 s and 3.6 s just after the cut-in starts and ends. Changing one wait
// moves every later check.
TEST(StageFive, HomeRunBallTurnsIntoAFighterAndShowsTheCutInInFlight) {
    Stage s("MainScene5");
    s.hitAt(2.6f, 1.0f);
    ASSERT_TRUE(s.ball->homerunFlag);
    s.body->setKinematic(true);  // keep it in the air
    SceneObject* zero = s.ball->sceneObject().child("zero");
    auto* zeroMesh = zero->getComponent<platform::MeshRenderer>();
    auto* band = s.engine.find("Canvas/ImageCutin")->getComponent<platform::Image>();
    s.engine.runSeconds(1.9);
    EXPECT_TRUE(s.ball->hitTimeFlag);
    EXPECT_FALSE(zeroMesh->enabled());
    s.engine.runSeconds(0.2);
    EXPECT_FALSE(s.ball->hitTimeFlag) << "changed 2 s after the hit";
    EXPECT_TRUE(zeroMesh->enabled());
    EXPECT_FALSE(s.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
    int planes = 0;
    // The comparison adds 0 or 1 per object. The full name is compared, so the ball's own child
    // "zero" is not counted as a plane.
    s.engine.forEachObject([&](SceneObject* o) { planes += o->name() == "zero(Clone)"; });
    EXPECT_EQ(planes, 1);
    EXPECT_FALSE(band->enabled());
    s.engine.runSeconds(0.5);
    EXPECT_TRUE(band->enabled()) << "the cut-in slides in from 2.5 s";
    s.engine.runSeconds(1.0);
    EXPECT_FALSE(band->enabled()) << "and is taken down from 3.5 s";
    EXPECT_FALSE(s.ball->homerunFlag);

    // The first ground contact ends the fighter look; no second cut-in on landing.
    s.meet(s.ground);
    EXPECT_FALSE(zeroMesh->enabled());
    // A second cut-in might start some frames after the contact, so a few frames pass before the
    // band is checked.
    s.engine.runFrames(5);
    EXPECT_FALSE(band->enabled());
}

// The hit is made at full power, as in the test above, and the slider is lowered only afterwards.
// The change therefore depends on the slider's value in flight: at 2.5 s hitTimeFlag is still set,
// where the other test saw it cleared by 2.1 s.
TEST(StageFive, NoFighterBelowTheUpperSteps) {
    Stage s("MainScene5");
    s.hitAt(2.6f, 1.0f);
    s.body->setKinematic(true);
    s.slider->setValueWithoutNotify(0.333f);
    s.engine.runSeconds(2.5);
    EXPECT_TRUE(s.ball->hitTimeFlag);
}

// The first half gives the two balls different counts, 4 and 3, so a label showing only one of
// them could not pass for the sum 7. The second half changes only the pitcher's flag between two
// resets.
TEST(RobotStage, CrushCountShowsBothBallsAndGoWaitsForTheSurprisedPitcher) {
    Stage s("MainScene4");
    SceneObject* robot = s.engine.createObject("Robot");
    SceneObject* robotBall = s.engine.createObject("Sphere", robot);
    robotBall->transform().setPosition({5, 1, 7});
    // Without gravity the robot's ball is not pulled down from its place while the frames run.
    robotBall->addComponent<platform::Rigidbody>()->setUseGravity(false);
    robotBall->addComponent<platform::SphereCollider>(0.5f)->setTrigger(true);
    auto* second = robotBall->addComponent<game::Ball>();
    auto* pitcher = s.engine.find("Humanoid2")->addComponent<game::Humanoid2>();
    s.engine.frame();
    s.ball->destroyNum = 4;
    second->destroyNum = 3;
    s.engine.frame();
    EXPECT_EQ(s.engine.find("Canvas/NumTMP")->getComponent<platform::Label>()->text(), "7");

    SceneObject* go = s.engine.find("Canvas/GoButton");
    // Hidden by hand first, so the button can be visible at the end only because the second
    // ResetAll showed it.
    go->setActive(false);
    pitcher->suprise = true;
    s.ball->ResetAll();
    EXPECT_FALSE(go->activeSelf()) << "a surprised pitcher keeps Go hidden";
    pitcher->suprise = false;
    s.ball->ResetAll();
    EXPECT_TRUE(go->activeSelf());
}

TEST(LastStage, FallingBelowTheWorldEndsTheBall) {
    Stage s("MainSceneLast");
    s.manager->ballNum = 5;
    s.hitAt(2.6f, 0.666f);
    // The ball is put far below the world and then made kinematic, so the next frame works with
    // this height and not with one that physics has changed.
    s.ball->sceneObject().transform().setPosition({0, -81, 40});
    s.body->setKinematic(true);
    s.engine.frame();
    EXPECT_EQ(s.manager->ballNum, 4);
    EXPECT_FALSE(s.ball->hitFlag);
    EXPECT_EQ(s.ball->sceneObject().transform().position(), balltest::kRest);
}

TEST(LastStage, BallCameraWaitsAtItsPlaceUntilTheHit) {
    Stage s("MainSceneLast");
    SceneObject* cam = s.engine.find("Ball Camera");
    const Vec3 start = cam->transform().position();
    s.ball->sceneObject().transform().setPosition({0, 10, 30});
    s.engine.frame();
    // Compared exactly: the ball has been moved to (0, 10, 30), yet the camera must not follow it
    // even slightly.
    EXPECT_EQ(cam->transform().position(), start);
    s.hitAt(2.6f, 0.666f);
    s.body->setKinematic(true);
    // The same place as before the hit, so the hit alone explains why the camera moves now. From
    // height 10 and depth 30 it goes to 20 and -20, that is 10 above the ball and 50 behind it.
    s.ball->sceneObject().transform().setPosition({0, 10, 30});
    s.engine.frame();
    const Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.y, 20, 1e-4f);
    EXPECT_NEAR(p.z, -20, 1e-4f);
}

TEST(BallCamera, PlaceAndLookByStage) {
    struct Case {
        const char* scene;
        Vec3 offset;
        // When false, the camera follows the ball's position but must keep the rotation it had at
        // the start.
        bool looks;
    };
    const std::vector<Case> cases = {
        {"MainScene3", {0, 20, -30}, true},     {"MainScene5", {0, 20, -30}, true},  {"MainScene6", {0, 20, -30}, true},
        {"MainSceneExtra", {30, 10, 0}, false}, {"FittingScene", {30, 10, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Stage s(c.scene);
        SceneObject* cam = s.engine.find("Ball Camera");
        const platform::Quat before = cam->transform().rotation();
        s.ball->sceneObject().transform().setPosition({2, 5, 40});
        s.engine.frame();
        // Read again after the frame, because the ball may have moved from where it was put; the
        // offset is measured from where it is now.
        const Vec3 b = s.ball->sceneObject().transform().position();
        const Vec3 p = cam->transform().position();
        EXPECT_NEAR(p.x, b.x + c.offset.x, 1e-4f);
        EXPECT_NEAR(p.y, b.y + c.offset.y, 1e-4f);
        EXPECT_NEAR(p.z, b.z + c.offset.z, 1e-4f);
        if (c.looks) {
            const Vec3 toBall = (b - p).normalized();
            const Vec3 fwd = cam->transform().forward();
            // The dot product of two unit vectors reaches 1 only when they point the same way, so
            // this checks that the camera faces the ball.
            EXPECT_NEAR(Vec3::dot(toBall, fwd), 1.0f, 1e-4f);
        } else {
            EXPECT_EQ(cam->transform().rotation(), before);
        }
    }
}

TEST(BallCamera, RobotStageFollowsTheRobotsBallOnceThePitcherIsGone) {
    Stage s("MainScene4");
    // The camera takes both balls when the scene starts: the same stage again, with a robot.
    s.engine.registerScene("MainScene4", [](platform::Engine& e) {
        balltest::buildFixture(e);
        SceneObject* r = e.createObject("Robot");
        SceneObject* rb = e.createObject("Sphere", r);
        rb->transform().setPosition({-3, 2, 20});
    });
    s.engine.loadScene("MainScene4");
    s.engine.frame();
    // Loading the scene again builds new objects, so the camera and the ball are looked up afresh
    // and the pointers held by the Stage are no longer used.
    SceneObject* cam = s.engine.find("Ball Camera");
    SceneObject* ball = s.engine.find("Humanoid2/Sphere");
    s.engine.frame();
    EXPECT_NEAR(cam->transform().position().z, ball->transform().position().z - 30, 1e-4f);
    // The first ball is a child of Humanoid2 and goes inactive with it, which leaves the robot's
    // ball at (-3, 2, 20) to follow.
    s.engine.find("Humanoid2")->setActive(false);
    s.engine.frame();
    EXPECT_NEAR(cam->transform().position().x, -3, 1e-4f);
    EXPECT_NEAR(cam->transform().position().z, 20 - 30, 1e-4f);
}
