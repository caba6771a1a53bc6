// The real stage 6 "INVADER": what it is built of and what turns and flies in it, the steady
// hits that lift 1.6 times as high, the fleet crush of a home run that flies into a fleet,
// the starships' and the boss's shows, the lasers' cycle near the batter, and whole plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/targets/Engine.h"
#include "game/targets/Fighters.h"
#include "game/targets/Raser.h"
#include "game/targets/RotateBoss.h"
#include "game/targets/RotateEarth.h"
#include "game/targets/Spaceships.h"
#include "game/targets/StageRotate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/StageScene.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr const char* kScene = "MainScene6";

using bbtest::has;

struct Invader : bbtest::StageScene {
    explicit Invader(unsigned seed = 1)
        : StageScene(kScene,
                     platform::Systems::Input | platform::Systems::Ui | platform::Systems::Settings |
                         platform::Systems::Physics | platform::Systems::Animation,
                     seed) {}
    std::vector<SceneObject*> named(const char* part, bool activeOnly = true) const {
        return objectsNamed(part, activeOnly);
    }
    // Bats the ball from the plate as if the bat met it `t` s after the release.
    void bat(float t, float slider) {
        manager->hitSlider->setValueWithoutNotify(slider);
        ball->sceneObject().transform().setPosition({0.8f, 0.6f, 0.8f});
        ball->sceneObject().getComponent<platform::Rigidbody>()->setVelocity({0, 0, -2});
        ball->time = t;
        ball->onTriggerEnter(
            *engine.find("Humanoid")->findDescendant("Bat")->getComponent<platform::CapsuleCollider>());
    }
};

}  // namespace

TEST(InvaderScenario, SpaceOverTheEarthWithItsFleetsShipsAndTurningScenery) {
    Invader s;
    // Saucers and invaders: every one a "spaceship" with its collider, carried by a fleet that
    // flies in at the batter or a block that crosses the sky.
    int saucers = 0, invaders = 0;
    for (SceneObject* o : s.named("spaceship")) {
        EXPECT_EQ(s.ball->matchRow(o->name()), 'I');
        EXPECT_NE(o->getComponent<platform::BoxCollider>(), nullptr) << o->name();
        ASSERT_NE(o->parent(), nullptr);
        if (o->parent()->getComponent<game::Spaceships>()) ++saucers;
        if (o->parent()->getComponent<game::Fighters>()) ++invaders;
    }
    EXPECT_GE(saucers, 50);
    EXPECT_GE(invaders, 30);

    // Two starships with their three turning engines and a laser each; the boss with its
    // turning ring and two lasers.
    const auto starships = s.named("starship");
    ASSERT_EQ(starships.size(), 2u);
    for (SceneObject* ship : starships) {
        EXPECT_EQ(s.ball->matchRow(ship->name()), 'J');
        EXPECT_NE(ship->getComponent<platform::BoxCollider>(), nullptr);
        for (const char* engine : {"Core engine", "upper engine", "core engine ribs003"}) {
            SceneObject* part = ship->child(engine);
            ASSERT_NE(part, nullptr) << engine;
            EXPECT_NE(part->getComponent<game::Engine>(), nullptr) << engine;
            EXPECT_NE(game::Engine::RateFor(part->name()), 0) << engine;
        }
        EXPECT_NE(ship->child("Raser"), nullptr);
    }
    SceneObject* boss = s.engine.find("Lucrehulk");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(s.ball->matchRow("Lucrehulk"), 'H');
    EXPECT_NE(boss->getComponent<platform::BoxCollider>(), nullptr);
    ASSERT_NE(boss->child("Ring"), nullptr);
    EXPECT_NE(boss->child("Ring")->getComponent<game::RotateBoss>(), nullptr);
    int lasers = 0;
    s.engine.forEachObject([&](SceneObject* o) {
        if (auto* r = o->getComponent<game::Raser>()) {
            ++lasers;
            ASSERT_NE(r->line.get(), nullptr);
            EXPECT_EQ(r->line->positionCount(), 2);
        }
    });
    EXPECT_EQ(lasers, 4);
    EXPECT_NE(s.engine.findComponent<game::RotateEarth>("Earth"), nullptr);
    EXPECT_NE(s.engine.findComponent<game::StageRotate>("Stage"), nullptr);
}

// A full minute: the turning things turn, the fleets and the invader blocks keep to their
// loops (the fleets never nearer than 20 units, the blocks never past x = 60).
TEST(InvaderScenario, FleetsAndInvadersFlyTheirLoopsAndTheSceneryTurns) {
    Invader s;
    s.manager->limitTime = 1e9f;
    SceneObject* stage = s.engine.find("Stage");
    SceneObject* earth = s.engine.find("Earth");
    SceneObject* ring = s.engine.find("Lucrehulk")->child("Ring");
    const platform::Quat stage0 = stage->transform().rotation(), earth0 = earth->transform().rotation();
    const platform::Quat ring0 = ring->transform().rotation();
    std::vector<SceneObject*> fleets, blocks;
    s.engine.forEachObject([&](SceneObject* o) {
        if (o->getComponent<game::Spaceships>()) fleets.push_back(o);
        if (o->getComponent<game::Fighters>()) blocks.push_back(o);
    });
    ASSERT_GE(fleets.size(), 8u);
    ASSERT_GE(blocks.size(), 3u);
    std::set<SceneObject*> restarted;
    std::vector<float> lastZ;
    for (auto* f : fleets) lastZ.push_back(f->transform().position().z);
    for (int i = 0; i < 60 * 60; ++i) {
        s.engine.frame();
        for (std::size_t k = 0; k < fleets.size(); ++k) {
            const float z = fleets[k]->transform().position().z;
            EXPECT_GE(z, 20 - 1e-3f);
            if (z > lastZ[k]) restarted.insert(fleets[k]);
            lastZ[k] = z;
        }
        for (auto* b : blocks) EXPECT_LE(b->transform().position().x, 60 + 1e-3f);
    }
    EXPECT_EQ(restarted.size(), fleets.size()) << "every fleet has flown past and started over";
    auto angle = [](platform::Quat a, platform::Quat b) {
        const float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
        return 2 * std::acos(std::fmin(1.0f, d)) * 180 / 3.14159265f;
    };
    // 3600 frames: the stage 1800 degrees (a whole number of turns), the Earth 300, the boss 600.
    EXPECT_NEAR(angle(stage->transform().rotation(), stage0), 0, 0.5f);
    EXPECT_NEAR(angle(earth->transform().rotation(), earth0), 60, 0.5f);
    EXPECT_NEAR(angle(ring->transform().rotation(), ring0), 120, 0.5f);
}

// The stage's hits are steady: the same timing and slider send the ball the same way every
// time, and they lift 1.6 times as high as the other stages'.
TEST(InvaderScenario, SteadyHitsFlyTheSameWayAndLiftHigher) {
    Invader s;
    s.manager->limitTime = 1e9f;
    // Clear the sky so the balls come down.
    for (SceneObject* o : s.named("spaceship")) o->setActive(false);
    for (SceneObject* o : s.named("starship")) o->setActive(false);
    s.engine.find("Lucrehulk")->setActive(false);
    std::vector<Vec3> landings;
    float apex = 0;
    for (int k = 0; k < 3; ++k) {
        s.bat(2.6f, 1.0f);
        while (!s.ball->isGround) {
            s.engine.frame();
            apex = std::fmax(apex, s.ball->sceneObject().transform().position().y);
        }
        landings.push_back(s.ball->sceneObject().transform().position());
        s.ball->cancelInvoke();
        s.ball->DestCamera();
    }
    EXPECT_LT(Vec3::distance(landings[0], landings[1]), 1e-3f);
    EXPECT_LT(Vec3::distance(landings[0], landings[2]), 1e-3f);
    EXPECT_NEAR(landings[0].x, 0.8f, 1e-3f) << "no sideways push at the sweet spot";
    // Up at 1.6 x 100 x 0.02 / 0.1 = 32 units a second: 52 units high.
    EXPECT_NEAR(apex, 32.0f * 32.0f / (2 * 9.81f), 1.5f);
    EXPECT_GT(landings[0].z, 280);
}

// A home run flies into a fleet: the ship it meets and every ship within 10 units of it go
// up, the met one counted twice, and the ball hangs there for the show, 2 s, then costs one
// ball, however many ships fly into it meanwhile.
TEST(InvaderScenario, AHomeRunIntoAFleetTakesTheShipsAroundTheOneItMeets) {
    Invader s;
    game::AutoPlayer::attach(s.engine, {.window = "sweet", .power = 1.0f});
    const std::size_t before = s.named("spaceship").size();
    while (!s.ball->tankerFlag && s.engine.time().time < 30) s.engine.frame();
    ASSERT_TRUE(s.ball->tankerFlag) << "the first home run meets a fleet";
    const int crushed = game::GameManager::crushNum;
    const std::size_t gone = before - s.named("spaceship").size();
    EXPECT_GE(gone, 3u) << "the met ship and its neighbours";
    EXPECT_EQ(crushed, static_cast<int>(gone) + 1) << "the met one twice";
    EXPECT_GT(game::GameManager::highDistance.get(), 0) << "the record is raised at the ship";
    const Vec3 hang = s.ball->sceneObject().transform().position();
    EXPECT_GT(hang.y, 10);
    EXPECT_EQ(s.ball->sceneObject().getComponent<platform::Rigidbody>()->velocity(), Vec3{});
    s.engine.runSeconds(1.9);
    EXPECT_LT(Vec3::distance(s.ball->sceneObject().transform().position(), hang), 1e-3f) << "it hangs for the show";
    EXPECT_EQ(s.manager->ballNum, 5);
    s.engine.runSeconds(0.2);
    EXPECT_EQ(s.manager->ballNum, 4);
    EXPECT_FALSE(s.ball->hitFlag);
}

// The starships and the boss stop the ball for their shows: a starship's lasts 4 s, the boss's
// 2 s, both with three explosions after it; the ship goes, and its engines and lasers with it.
TEST(InvaderScenario, StarshipsAndTheBossStopTheBallForTheirShows) {
    struct Case {
        const char* target;
        float show;
    };
    for (const Case& c : {Case{"starship_1", 4}, Case{"Lucrehulk", 2}}) {
        SCOPED_TRACE(c.target);
        Invader s;
        s.bat(2.6f, 1.0f);
        s.engine.runSeconds(0.5);  // in the air, below everything that flies
        SceneObject* ship = s.engine.find(c.target);
        ASSERT_NE(ship, nullptr);
        auto* laser = ship->getComponentInChildren<game::Raser>();
        ASSERT_NE(laser, nullptr);
        s.ball->onTriggerEnter(*ship->getComponent<platform::BoxCollider>());
        EXPECT_FALSE(ship->activeSelf());
        EXPECT_FALSE(laser->sceneObject().activeInHierarchy()) << "its laser goes with it";
        EXPECT_EQ(game::GameManager::crushNum.get(), 1);
        EXPECT_TRUE(s.ball->isInvoking("Explosion"));
        s.engine.runSeconds(c.show - 0.1);
        EXPECT_EQ(s.manager->ballNum, 5);
        s.engine.runSeconds(0.2);
        EXPECT_EQ(s.manager->ballNum, 4) << "handed back after its show";
    }
}

// The lasers fire near the batter: while a beam is on its far end lies within 3 units of her
// (and the sweep) at her height, and each beam is on 2 s and off 3 s.
TEST(InvaderScenario, TheLasersFireNearTheBatterOnTheirCycle) {
    Invader s;
    s.manager->limitTime = 1e9f;
    const Vec3 batter = s.engine.find("Humanoid")->transform().position();
    std::vector<game::Raser*> lasers;
    s.engine.forEachObject([&](SceneObject* o) {
        if (auto* r = o->getComponent<game::Raser>()) lasers.push_back(r);
    });
    ASSERT_EQ(lasers.size(), 4u);
    std::vector<int> onFrames(lasers.size(), 0);
    for (int f = 0; f < 60 * 30; ++f) {
        s.engine.frame();
        for (std::size_t k = 0; k < lasers.size(); ++k) {
            const auto* line = lasers[k]->line.get();
            const Vec3 end = line->getPosition(1);
            if (Vec3::distance(line->getPosition(0), end) < 1e-3f) continue;
            ++onFrames[k];
            EXPECT_NEAR(end.y, batter.y, 1e-4f);
            EXPECT_LE(std::fabs(end.x - batter.x), 3 + 121 * 0.05f + 1e-3f);
            EXPECT_LE(std::fabs(end.z - batter.z), 3 + 121 * 0.05f + 1e-3f);
        }
    }
    // 30 s: six cycles of 301 frames, 121 of them on.
    for (int n : onFrames) EXPECT_NEAR(n, 6 * 121, 121);
}

TEST(InvaderScenario, AutoplayedPlaysReachTheResultAndCountTheSameTargets) {
    int targets = -1;
    for (unsigned seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        Invader s(seed);
        game::AutoPlayer::attach(s.engine, {.window = "sweet", .power = 1.0f});
        const int counted = game::GameManager::targetNum;
        for (int i = 0; i < 60 * 150 && s.engine.activeSceneName() == kScene; ++i) s.engine.frame();
        EXPECT_EQ(s.engine.activeSceneName(), "ResultScene");
        EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
        EXPECT_GE(game::GameManager::crushNum.get(), 12) << "the fleets in the lane";
        if (targets >= 0) {
            EXPECT_EQ(counted, targets);
        }
        targets = counted;
    }
    EXPECT_GT(targets, 80);
}
