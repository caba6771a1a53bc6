// The Go button, the pitcher and the robot-stage branches of the driver.
#include "DriverFixture.h"
#include "game/stage/ButtonGo.h"
#include "platform/render/MeshRenderer.h"

namespace {

using stage_test::DriverStage;

class Pitcher : public stage_test::StaticsGuard {};

platform::SceneObject* addGoButton(DriverStage& s) {
    auto* go = s.control("GoButton");
    go->addComponent<game::ButtonGo>();
    return go;
}

TEST_F(Pitcher, GoAsksForAPitchUnlessTheBallIsFollowed) {
    DriverStage s;
    auto* go = addGoButton(s);
    s.endIntro();
    s.engine.frame();  // the shown button starts
    auto* ballCam = s.find("Ball Camera")->getComponent<platform::Camera>();
    ballCam->setEnabled(true);
    go->getComponent<game::ButtonGo>()->OnClick();
    EXPECT_FALSE(s.gm().throwFlag);
    EXPECT_TRUE(go->activeSelf()) << "ignored while the ball camera is on";
    ballCam->setEnabled(false);
    go->getComponent<game::ButtonGo>()->OnClick();
    EXPECT_TRUE(s.gm().throwFlag);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Pitcher, AnEnemyCloserThanTwoSurprisesThePitcher) {
    struct Case {
        float distance;
        bool surprised;
    };
    for (const Case& c : {Case{2.0f, false}, Case{1.99f, true}}) {
        platform::StaticFields::resetAll();
        stage_test::StageEngine s;
        s.engine.registerScene("Z", [&](platform::Engine& e) {
            stage_test::buildDriverStage(e);
            auto* z = e.createObject("Zombie");
            z->setTag("Enemy");
            z->transform().setPosition({0.8f + c.distance, 0, 6.6f});
        });
        s.load("Z");
        s.engine.frame();
        auto* p = s.find("Humanoid2")->getComponent<game::Humanoid2>();
        EXPECT_EQ(p->suprise, c.surprised) << c.distance;
        EXPECT_EQ(s.animatorOf("Humanoid2")->getBool("Suprise"), c.surprised) << c.distance;
    }
}

TEST_F(Pitcher, EnemiesMadeAfterTheStartAreNotWatched) {
    DriverStage s;
    auto* z = s.engine.createObject("Zombie");
    z->setTag("Enemy");
    z->transform().setPosition({0.8f, 0, 6.6f});
    s.engine.runFrames(3);
    EXPECT_FALSE(s.find("Humanoid2")->getComponent<game::Humanoid2>()->suprise);
}

TEST_F(Pitcher, RunsAlongItsHeadingUnlessTheBallIsFollowedAndLeavesPastTheRobot) {
    DriverStage s("MainScene4", {.robot = true});
    auto* pitcher = s.find("Humanoid2");
    auto* anim = pitcher->getComponent<platform::Animator>();
    // The surprise animation raises `Run`; the run turns the pitcher to -x.
    anim->setBool("Suprise", true);
    ASSERT_TRUE(s.runUntil([&] { return anim->isInState("Run"); }, 120));
    EXPECT_TRUE(anim->getBool("Run"));
    s.engine.frame();
    float x0 = pitcher->transform().position().x;
    s.engine.runFrames(30);
    EXPECT_NEAR(pitcher->transform().position().x, x0 - 3.0f * 0.5f, 0.06f) << "3 units per second";
    s.find("Ball Camera")->getComponent<platform::Camera>()->setEnabled(true);
    float x1 = pitcher->transform().position().x;
    s.engine.runFrames(30);
    EXPECT_FLOAT_EQ(pitcher->transform().position().x, x1) << "holds still while the ball is followed";
    s.find("Ball Camera")->getComponent<platform::Camera>()->setEnabled(false);
    // The robot stands at x = -3.
    ASSERT_TRUE(s.runUntil([&] { return !pitcher->activeSelf(); }, 60 * 5));
    EXPECT_LT(pitcher->transform().position().x, -3.0f);
    EXPECT_GT(pitcher->transform().position().x, -3.1f);
}

// Its ball is its child: a pitcher that ran with its ball in the air would carry the pitch (or
// the batted ball) off with it.
TEST_F(Pitcher, AFleeingPitcherWaitsWhileItsBallIsOut) {
    DriverStage s("MainScene4", {.robot = true});
    auto* pitcher = s.find("Humanoid2");
    auto* ballMesh = s.find("Humanoid2/Sphere")->getComponent<platform::MeshRenderer>();
    ballMesh->setEnabled(true);  // released: out of its hand
    pitcher->getComponent<platform::Animator>()->setBool("Run", true);
    const platform::Vec3 start = pitcher->transform().position();
    s.engine.runFrames(30);
    EXPECT_EQ(pitcher->transform().position(), start);
    ballMesh->setEnabled(false);  // reset: back in its hand
    s.engine.runFrames(30);
    EXPECT_NEAR(platform::Vec3::distance(pitcher->transform().position(), start), 1.5f, 0.06f) << "3 units per second";
}

TEST_F(Pitcher, EscapeMakesThePitcherInactive) {
    DriverStage s;
    auto* pitcher = s.find("Humanoid2");
    pitcher->getComponent<game::Humanoid2>()->Escape();
    EXPECT_FALSE(pitcher->activeSelf());
}

TEST_F(Pitcher, RobotStageHandsThePitchingToTheRobot) {
    DriverStage s("MainScene4", {.robot = true});
    s.endIntro();
    auto& gm = s.gm();
    auto* pitcher = s.find("Humanoid2");
    auto* robotAnim = s.animatorOf("Robot");
    ASSERT_TRUE(gm.robot);
    ASSERT_TRUE(gm.ball2);

    // Surprised: the Go button is hidden every frame and the pitcher does not pitch.
    pitcher->getComponent<game::Humanoid2>()->suprise = true;
    gm.throwFlag = true;
    s.engine.frame();
    EXPECT_FALSE(s.active("Canvas/GoButton"));
    EXPECT_FALSE(s.animatorOf("Humanoid2")->getBool("Pit"));
    EXPECT_TRUE(gm.throwFlag) << "the robot is still walking (not in Idle)";

    // Gone: the batting controls are hidden once, and stay as others set them afterwards.
    pitcher->setActive(false);
    s.engine.frame();
    EXPECT_FALSE(s.active("Canvas/SwingButton"));
    EXPECT_FALSE(s.active("Canvas/Slider"));
    EXPECT_FALSE(gm.escapeFlag);

    // The robot on the mound, as its own step puts it there: every control returns once, and
    // it pitches the waiting request.
    robotAnim->setBool("Stop", true);
    s.find("Robot")->getComponent<game::Robot>()->isStop = false;
    s.engine.frame();  // the driver sees the robot start; its controller enters "Idle"
    for (const char* c : {"Canvas/SwingButton", "Canvas/GoButton", "Canvas/Slider", "Canvas/RetireButton"})
        EXPECT_TRUE(s.active(c)) << c;
    EXPECT_FALSE(gm.stopFlag);
    s.engine.frame();
    EXPECT_TRUE(robotAnim->getBool("Pit"));
    EXPECT_FALSE(gm.throwFlag);
    s.engine.runSeconds(2.25);
    platform::Vec3 p = s.find("Robot/Sphere")->transform().position();
    EXPECT_NEAR(p.z, 6.0f, 0.2f) << "the robot's ball is released";
    EXPECT_TRUE(s.find("Robot/Sphere")->getComponent<platform::MeshRenderer>()->enabled());
    s.engine.runSeconds(0.1);
    EXPECT_FALSE(robotAnim->getBool("Pit"));
}

TEST_F(Pitcher, OutsideTheRobotStageTheRobotBranchesStayOut) {
    DriverStage s("MainScene2", {.robot = true});
    s.endIntro();
    EXPECT_FALSE(s.gm().robot) << "the robot is looked up only in the robot stage";
    s.find("Humanoid2")->getComponent<game::Humanoid2>()->suprise = true;
    s.gm().throwFlag = true;
    s.engine.frame();
    EXPECT_TRUE(s.animatorOf("Humanoid2")->getBool("Pit")) << "a surprise stops no pitch elsewhere";
}

}  // namespace
