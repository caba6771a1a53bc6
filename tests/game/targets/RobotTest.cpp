// The robot pitcher: it waits until the pitcher is past it, walks to the mound along its
// heading and stands there exactly; its stop (on the mound or by its animation event) is what
// brings the robot stage's controls back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/targets/Robot.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/engine/StaticFields.h"
#include "tests/game/stage/core/DriverFixture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// The pitcher at `pitcherX` on its mound's line and the robot at `robotAt` heading +x, with a
// controller that has the robot's two flags.
struct RobotStage : stage_test::StageEngine {
    RobotStage(float pitcherX, Vec3 robotAt) {
        engine.registerScene("Robot", [=](platform::Engine& e) {
            e.createObject("Humanoid2")->transform().setPosition({pitcherX, 0, 6.6f});
            SceneObject* r = e.createObject("Robot");
            r->transform().setPosition(robotAt);
            r->transform().setEulerAngles({0, 90, 0});
            r->addComponent<platform::Animator>(stage_test::robotController());
            r->addComponent<game::Robot>();
        });
        load("Robot");
        robot = find("Robot")->getComponent<game::Robot>();
        anim = find("Robot")->getComponent<platform::Animator>();
    }
    Vec3 position() const { return robot->transform().position(); }
    game::Robot* robot = nullptr;
    platform::Animator* anim = nullptr;
};

class RobotTest : public stage_test::StaticsGuard {};

TEST_F(RobotTest, WaitsUntilThePitcherIsPastItThenWalksFromItsFirstFrame) {
    struct Case {
        float pitcherX;
        bool walks;
    };
    // The robot stands at x = -8: a pitcher at -8 or to its right keeps it waiting.
    for (const Case& c : {Case{0.8f, false}, Case{-8.0f, false}, Case{-8.01f, true}}) {
        SCOPED_TRACE(c.pitcherX);
        platform::StaticFields::resetAll();
        RobotStage s(c.pitcherX, {-8, 0, 10.08f});
        // Loaded: its first frame has run.
        EXPECT_EQ(s.anim->getBool("Start"), c.walks);
        EXPECT_EQ(s.robot->flag, !c.walks);
        EXPECT_NEAR(s.position().x, c.walks ? -8 + 3.0f / 60 : -8.0f, 1e-5f) << "3 units per second along its heading";
        EXPECT_TRUE(s.robot->isStop);
    }
}

TEST_F(RobotTest, StandsExactlyOnTheMoundFacingTheBatterAndNeverWalksAgain) {
    // 0.49 short of the mound after its first step: the step lands within 0.5 and it is put
    // on the mound exactly, turned to Euler (0, -90, 0).
    RobotStage s(-20, {1 - 0.49f - 3.0f / 60, 0, 10.08f});
    EXPECT_FALSE(s.robot->isStop);
    EXPECT_TRUE(s.anim->getBool("Stop"));
    EXPECT_EQ(s.position(), (Vec3{1, 0, 10.08f}));
    const Vec3 euler = s.robot->transform().eulerAngles();
    EXPECT_NEAR(euler.y, 270, 1e-3f);
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    s.engine.runFrames(60);
    EXPECT_EQ(s.position(), (Vec3{1, 0, 10.08f}));

    // A long walk from the left overshoots by less than a step and is put back the same way.
    platform::StaticFields::resetAll();
    RobotStage far(-20, {-8, 0, 10.08f});
    ASSERT_TRUE(far.runUntil([&] { return !far.robot->isStop; }, 60 * 4));
    EXPECT_EQ(far.position(), (Vec3{1, 0, 10.08f}));
    EXPECT_NEAR(far.engine.time().time, 8.5 / 3.0, 0.05) << "8.5 units at 3 per second, and it is there";
}

TEST_F(RobotTest, ItsStopEventAloneBringsTheControlsBack) {
    // The robot stage's driver with a robot that never walks (the pitcher stays to its right)
    // but whose animation raises `Stop`: the driver shows the controls when the robot says so.
    stage_test::DriverStage s("MainScene4", {.robot = true});
    s.endIntro();
    auto& gm = s.gm();
    s.find("Humanoid2")->setActive(false);  // gone: the batting controls are hidden
    s.engine.frame();
    ASSERT_FALSE(s.active("Canvas/SwingButton"));
    auto* robot = s.find("Robot")->getComponent<game::Robot>();
    ASSERT_TRUE(robot->isStop);

    auto c = platform::AnimatorController::make("RobotWithEvent");
    auto clip = platform::AnimationClip::make("Halt", 0.5f, false);
    clip->event(0.25f, "Stop");
    c->addState("Halt", clip);
    s.find("Robot")->getComponent<platform::Animator>()->setController(c);
    s.engine.runFrames(10);
    EXPECT_TRUE(robot->isStop) << "not yet";
    EXPECT_TRUE(gm.stopFlag);
    s.engine.runFrames(10);
    EXPECT_FALSE(robot->isStop);
    for (const char* control : {"Canvas/SwingButton", "Canvas/GoButton", "Canvas/Slider", "Canvas/RetireButton"})
        EXPECT_TRUE(s.active(control)) << control;
    EXPECT_FALSE(gm.stopFlag);
}

}  // namespace
