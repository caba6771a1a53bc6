// Stage 4 "ZOMBIE" in its real scene: with no input the dead come, the pitcher flees and the
// robot takes the mound; the robot pitches, the bat knocks the dead away; a landing reaches
// twenty units there and lifts the dead; the ball camera follows the robot's ball; the town
// lies where the balls come down; bot plays reach the result alike every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/Humanoid2.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageTable.h"
#include "game/targets/Robot.h"
#include "game/targets/Zombie.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/characters/Robot.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

struct ZombieStage {
    ZombieStage() {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        engine.loadScene("MainScene4");
        engine.frame();
        gm = engine.findComponent<game::GameManager>("GameManager");
        pitcher = engine.find("Humanoid2");
        robot = engine.findComponent<game::Robot>("Robot");
        pitcherBall = engine.findComponent<game::Ball>("Humanoid2/Sphere");
        robotBall = engine.findComponent<game::Ball>("Robot/Sphere");
        engine.forEachObject(
            [&](SceneObject* o) {
                if (o->getComponent<game::Zombie>()) dead.emplace_back(o);
            },
            false);
    }
    ~ZombieStage() { platform::StaticFields::resetAll(); }

    bool shown(const char* path) const { return engine.find(path) != nullptr; }
    bool press(const char* path) {
        SceneObject* o = engine.find(path);
        auto* b = o ? o->getComponent<platform::Button>() : nullptr;
        return b && b->press();
    }
    template <class F>
    bool runUntil(F&& cond, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (cond()) return true;
            engine.frame();
        }
        return cond();
    }
    float distanceToBatter(const SceneObject* o) const {
        const Vec3 p = o->transform().position();
        return std::hypot(p.x, p.z);
    }
    // Runs until the play is over (the result screen has loaded); true when it was.
    bool playToTheEnd(double seconds = 200) {
        return runUntil([&] { return engine.activeSceneName() != "MainScene4"; }, seconds);
    }

    std::unique_ptr<platform::Engine> owned =
        platform::EngineSetup::headless().with(~(platform::Systems::Backend | platform::Systems::Render)).build();
    platform::Engine& engine = *owned;
    game::GameManager* gm = nullptr;
    platform::ObjectRef pitcher;
    game::Robot* robot = nullptr;
    game::Ball* pitcherBall = nullptr;
    game::Ball* robotBall = nullptr;
    std::vector<platform::ObjectRef> dead;
};

TEST(ZombieStage, WithNoInputTheDeadComeThePitcherFleesAndTheRobotTakesTheMound) {
    ZombieStage s;
    ASSERT_TRUE(s.gm && s.pitcher && s.robot && s.pitcherBall && s.robotBall);
    ASSERT_GE(s.dead.size(), 20u);
    std::vector<float> start;
    for (const auto& z : s.dead) {
        EXPECT_EQ(z->tag(), "Enemy");
        start.push_back(s.distanceToBatter(z.get()));
    }

    // The dead advance.
    s.engine.runSeconds(5);
    for (std::size_t i = 0; i < s.dead.size(); ++i)
        EXPECT_NEAR(s.distanceToBatter(s.dead[i].get()), start[i] - 0.8f * 5, 0.1f) << s.dead[i]->name();

    // The first of them comes up behind the pitcher, who is surprised: the Go button goes.
    auto* h2 = s.pitcher->getComponent<game::Humanoid2>();
    ASSERT_TRUE(s.runUntil([&] { return h2->suprise; }, 15));
    s.engine.frame();
    EXPECT_FALSE(s.shown("Canvas/GoButton"));
    EXPECT_TRUE(s.pitcher->getComponent<platform::Animator>()->getBool("Suprise"));

    // It flees to the left and leaves once it is past the robot: the controls hide.
    const float fleeFrom = s.pitcher->transform().position().x;
    ASSERT_TRUE(s.runUntil([&] { return !s.pitcher->activeSelf(); }, 15));
    EXPECT_LT(s.pitcher->transform().position().x, scenes::kRobotWaitPosition.x);
    EXPECT_GT(s.pitcher->transform().position().x, scenes::kRobotWaitPosition.x - 0.1f) << "it ran all the way";
    EXPECT_GT(fleeFrom, 0.0f);
    s.engine.frame();
    for (const char* c : {"Canvas/SwingButton", "Canvas/Slider", "Canvas/GoButton"}) EXPECT_FALSE(s.shown(c)) << c;

    // The robot walks to the mound and the controls come back.
    auto* robotAnim = s.robot->sceneObject().getComponent<platform::Animator>();
    EXPECT_TRUE(robotAnim->isInState("Walk"));
    EXPECT_TRUE(s.robot->isStop);
    ASSERT_TRUE(s.runUntil([&] { return !s.robot->isStop; }, 5));
    EXPECT_EQ(s.robot->transform().position(), (Vec3{1, 0, 10.08f}));
    s.engine.frame();
    for (const char* c : {"Canvas/SwingButton", "Canvas/Slider", "Canvas/GoButton"}) EXPECT_TRUE(s.shown(c)) << c;

    // A Go brings a pitch from the robot; unhit, it costs one ball.
    ASSERT_TRUE(s.runUntil([&] { return robotAnim->isInState("Idle"); }, 2));
    ASSERT_TRUE(s.press("Canvas/GoButton"));
    s.engine.frame();
    EXPECT_TRUE(robotAnim->getBool("Pit"));
    s.engine.runSeconds(game::tuning::kPitchDelay + 0.05);
    const SceneObject& robotBall = s.robotBall->sceneObject();
    EXPECT_TRUE(robotBall.getComponent<platform::MeshRenderer>()->enabled()) << "released";
    EXPECT_NEAR(robotBall.transform().position().z, game::tuning::kReleasePoint.z, 0.1f);
    EXPECT_LT(robotBall.getComponent<platform::Rigidbody>()->velocity().z, -1.0f) << "at the batter";
    ASSERT_EQ(s.gm->ballNum, 5);
    ASSERT_TRUE(s.runUntil([&] { return s.gm->ballNum != 5; }, 6));
    EXPECT_EQ(s.gm->ballNum, 4);
    EXPECT_FALSE(robotBall.getComponent<platform::MeshRenderer>()->enabled()) << "back at rest";
    s.engine.runSeconds(1);
    EXPECT_EQ(s.gm->ballNum, 4) << "one ball, once";

    // A swing knocks away one of the dead that has come up to her.
    game::Zombie* near = nullptr;
    ASSERT_TRUE(s.runUntil(
        [&] {
            for (const auto& z : s.dead)
                if (z && s.distanceToBatter(z.get()) < 1.0f) near = z->getComponent<game::Zombie>();
            return near != nullptr && s.shown("Canvas/SwingButton");
        },
        40));
    platform::ObjectRef knocked = &near->sceneObject();
    ASSERT_TRUE(s.press("Canvas/SwingButton"));
    ASSERT_TRUE(s.runUntil([&] { return near->batted; }, 0.5));
    s.engine.frame();
    EXPECT_GT(knocked->getComponent<platform::Rigidbody>()->velocity().y, 20.0f) << "up and away";
    s.engine.runSeconds(3);
    EXPECT_FALSE(knocked) << "gone";
}

TEST(ZombieStage, ALandingReachesTwentyUnitsAndTakesTheDeadWithIt) {
    ZombieStage s;
    const float reach = game::tuning::crushReach(game::StageTable::forScene("MainScene4"));
    ASSERT_FLOAT_EQ(reach, 20);
    // Down the main street, 12 short of one of the dead who walk in along it.
    SceneObject* zobj = nullptr;
    for (const auto& z : s.dead)
        if (std::fabs(z->transform().position().x) < 0.1f && z->transform().position().z > 100) zobj = z.get();
    ASSERT_NE(zobj, nullptr);
    const Vec3 at = zobj->transform().position() - Vec3{0, 0, 12};
    // Targets within 20 units of it that the other stages' 10 would not reach.
    int between = 0;
    auto* world = s.engine.system<platform::PhysicsWorld>();
    const auto inTen = world->overlapSphere(at, reach / 2);
    for (platform::Collider* c : world->overlapSphere(at, reach))
        if (s.pitcherBall->matchRow(c->sceneObject().name()) == 'C' &&
            std::find(inTen.begin(), inTen.end(), c) == inTen.end())
            ++between;
    ASSERT_GT(between, 3);

    platform::ObjectRef lifted = zobj;
    s.pitcherBall->hitFlag = true;
    s.pitcherBall->sceneObject().transform().setPosition(at);
    s.pitcherBall->onTriggerEnter(*s.engine.find("Ground")->getComponent<platform::BoxCollider>());
    EXPECT_GE(game::GameManager::crushNum.get(), between + 1) << "the far ones and the dead";
    EXPECT_EQ(s.pitcherBall->destroyNum, game::GameManager::crushNum.get());
    s.engine.frame();
    EXPECT_GT(lifted->getComponent<platform::Rigidbody>()->velocity().y, 1.0f) << "lifted";
    s.engine.runSeconds(3);
    EXPECT_FALSE(lifted) << "and gone";
}

TEST(ZombieStage, BotPlaysReachTheResultAliveAndAlikeAndBothBallsCount) {
    // The robot's ball pitches most of the play and crushes as the pitcher's; the crush count
    // shows both; the ball camera follows the robot's ball once the pitcher has gone.
    int targets = -1;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ZombieStage s;
        game::AutoPlayer* bot = game::AutoPlayer::attach(s.engine, {.window = "sweet", .power = 1.0f});
        bool followedRobotBall = false;
        auto* cam = s.engine.findComponent<platform::Camera>("Ball Camera");
        for (int i = 0; i < 60 * 200 && s.engine.activeSceneName() == "MainScene4"; ++i) {
            s.engine.frame();
            if (s.engine.activeSceneName() != "MainScene4") break;
            if (cam->enabled() && !s.pitcher->activeSelf()) {
                const Vec3 ball = s.robotBall->sceneObject().transform().position();
                followedRobotBall = Vec3::distance(cam->transform().position(), ball + Vec3{0, 20, -30}) < 1e-3f;
            }
            if (s.gm->ballNum == 1) {
                const std::string shown = s.engine.findComponent<platform::Label>("Canvas/NumTMP")->text();
                EXPECT_EQ(shown, std::to_string(s.pitcherBall->destroyNum + s.robotBall->destroyNum));
            }
        }
        EXPECT_EQ(s.engine.activeSceneName(), "ResultScene");
        EXPECT_TRUE(followedRobotBall);
        EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
        EXPECT_GE(game::GameManager::crushNum.get(), 60);
        EXPECT_GE(bot->meetTimes.size(), 5u);
        if (targets >= 0) {
            EXPECT_EQ(game::GameManager::targetNum.get(), targets) << "the same on every run";
        }
        targets = game::GameManager::targetNum;
    }
}

TEST(ZombieStage, TheTownLiesWhereTheBallsComeDown) {
    // Every timing row the bat can reach, with the slider at its two upper steps and two draws
    // of the random parts, each ball in the town as it stands at the start: the landing takes
    // targets with it nearly every time. The dead stay away, so the pitcher stays.
    ZombieStage s;
    int landings = 0, amongTargets = 0;
    for (const auto& w : game::AutoPlayer::kWindows)
        for (float v : {0.666f, 1.0f})
            for (int again = 0; again < 2; ++again) {
                SCOPED_TRACE(testing::Message() << w.name << " " << v);
                s.engine.loadScene("MainScene4");
                s.engine.frame();
                s.engine.find("ZombieTown/TheDead")->setActive(false);
                auto* ball = s.engine.findComponent<game::Ball>("Humanoid2/Sphere");
                auto* gm = s.engine.findComponent<game::GameManager>("GameManager");
                auto* bat = s.engine.find("Humanoid")->findDescendant("Bat")->getComponent<platform::CapsuleCollider>();
                ball->sceneObject().transform().setPosition(
                    {game::tuning::kReleasePoint.x, game::tuning::kReleasePoint.y, game::tuning::kHandPosition.z});
                ball->sceneObject().getComponent<platform::Rigidbody>()->setVelocity(
                    {0, 0, -game::tuning::kPitchSpeed});
                ball->time = (w.from + w.to) / 2;
                gm->hitSlider->setValueWithoutNotify(v);
                // A different draw of the random parts for each ball.
                for (int i = 0; i < landings; ++i) s.engine.random().range(0.0f, 1.0f);
                ball->onTriggerEnter(*bat);
                for (int f = 0; f < 60 * 8 && !ball->isGround; ++f) s.engine.frame();
                ASSERT_TRUE(ball->isGround);
                ++landings;
                if (game::GameManager::crushNum > 0) ++amongTargets;
            }
    EXPECT_EQ(landings, static_cast<int>(game::AutoPlayer::kWindows.size()) * 4);
    EXPECT_GE(amongTargets, landings * 9 / 10) << amongTargets << " of " << landings;
}

}  // namespace
