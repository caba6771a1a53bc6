// The real stage 5 "FREET": the fleet, the fighters and the bombs it is built of, the fleet
// laid out for the landing's reach, a home run that turns into a Zero with its wingman and the
// cut-in in flight, the bombardment through the play, the time-out weight, and whole plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/home/StartingCamera.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/targets/Fighters.h"
#include "game/targets/ZeroBomb.h"
#include "game/targets/Zerosen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/CompositeLook.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/StageScene.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr const char* kScene = "MainScene5";

using bbtest::has;

struct Freet : bbtest::StageScene {
    explicit Freet(unsigned seed = 1)
        : StageScene(kScene,
                     platform::Systems::Input | platform::Systems::Ui | platform::Systems::Settings |
                         platform::Systems::Physics | platform::Systems::Animation,
                     seed) {}
    int count(const char* part, bool activeOnly = true) const {
        return static_cast<int>(objectsNamed(part, activeOnly).size());
    }
};

}  // namespace

TEST(FreetScenario, AFleetAtSeaFightersOverItBombsFallingAndTheBallsFighterLook) {
    Freet f;
    ASSERT_NE(f.ball, nullptr);
    int carriers = 0, warships = 0, fighters = 0, bombs = 0;
    f.engine.forEachObject([&](SceneObject* o) {
        const std::string& name = o->name();
        const bool ship = has(name, "Nimitz") || has(name, "AlamoCorvette");
        if (ship) {
            (has(name, "Nimitz") ? carriers : warships)++;
            // The hull's collider is on the named ship, in world units, standing in the water.
            auto* box = o->getComponent<platform::BoxCollider>();
            ASSERT_NE(box, nullptr) << name;
            EXPECT_NEAR(box->bounds().min().y, 0, 1e-3f) << name;
            EXPECT_EQ(f.ball->matchRow(name), 'D') << "a direct hit sinks it uncounted";
        }
        if (has(name, "005339")) {
            ++fighters;
            EXPECT_NE(o->getComponent<platform::BoxCollider>(), nullptr);
            EXPECT_EQ(f.ball->matchRow(name), 'C') << "crushed in flight";
            ASSERT_NE(o->parent(), nullptr);
            EXPECT_NE(o->parent()->getComponent<game::Fighters>(), nullptr) << "its squadron crosses the sky";
        }
        if (o->getComponent<game::ZeroBomb>()) {
            ++bombs;
            EXPECT_NE(o->getComponent<platform::Rigidbody>(), nullptr);
            EXPECT_FALSE(o->getComponent<platform::Collider>()->isTrigger());
        }
    });
    EXPECT_GE(carriers, 2);
    EXPECT_GE(warships, 150);
    EXPECT_GE(fighters, 12);
    EXPECT_GE(bombs, 15);

    // The ball's fighter look: hidden, its own renderer the one the ball switches, the rest
    // following it; and the plane a home run sends off flies on by itself.
    SceneObject* zero = f.ball->sceneObject().child("zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_FALSE(zero->activeSelf());
    EXPECT_NE(zero->getComponent<platform::MeshRenderer>(), nullptr);
    EXPECT_NE(zero->getComponent<scenes::CompositeLook>(), nullptr);
    EXPECT_EQ(f.ball->zeroMesh.get(), zero->getComponent<platform::MeshRenderer>());
    ASSERT_TRUE(f.engine.hasPrefab("zero"));
    SceneObject* wingman = f.engine.instantiate("zero", {0, 50, 50});
    EXPECT_NE(wingman->getComponent<game::Zerosen>(), nullptr);
    f.engine.destroyImmediate(wingman);

    // The intro camera watches her.
    auto* intro = f.engine.findComponent<game::StartingCamera>("StartingCamera");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->player.get(), f.engine.find("Humanoid"));
}

namespace {

// Active ships whose colliders a landing at `at` reaches.
int shipsWithin(platform::Engine& e, Vec3 at, float reach) {
    int n = 0;
    for (platform::Collider* c : e.system<platform::PhysicsWorld>()->overlapSphere(at, reach)) {
        const std::string& name = c->sceneObject().name();
        n += has(name, "Nimitz") || has(name, "AlamoCorvette");
    }
    return n;
}

}  // namespace

// Wherever the balls come down, a landing has ships within its reach of 10 units, and the real
// landing takes exactly those, each counted.
TEST(FreetScenario, ALandingTakesTheShipsWithinTenUnitsAndTheFleetLiesWhereTheBallsComeDown) {
    Freet f;
    const game::StageTable::Row& stage = game::StageTable::row(5);
    const float reach = game::tuning::crushReach(stage);
    ASSERT_FLOAT_EQ(reach, 10.0f);
    struct Ground {
        const char* what;
        bool (*in)(float x, float z);
        int percent;  // of the landing spots there with a ship in reach
    };
    const Ground grounds[] = {
        {"sweet-spot home runs", [](float x, float z) { return std::fabs(x - 0.8f) < 0.5f && z >= 165 && z <= 240; },
         100},
        {"early and late sweet spots",
         [](float x, float z) {
             const float a = std::atan2(std::fabs(x), z) / (3.14159265f / 180), r = std::hypot(x, z);
             return a >= 25 && a <= 32 && r >= 175 && r <= 255;
         },
         90},
        {"mistimed full power",
         [](float x, float z) { return std::fabs(x) >= 20 && std::fabs(x) <= 150 && z >= 70 && z <= 112; }, 90},
        {"half power", [](float x, float z) { return std::fabs(x) >= 12 && std::fabs(x) <= 110 && z >= 56 && z <= 92; },
         90},
    };
    Vec3 busiest;
    int most = 0;
    for (const Ground& g : grounds) {
        SCOPED_TRACE(g.what);
        int spots = 0, reached = 0;
        for (float z = 30; z <= 280; z += 2)
            for (float x = -170; x <= 170; x += (g.percent == 100 ? 0.1f : 2.0f)) {
                if (!g.in(x, z)) continue;
                const int n = shipsWithin(f.engine, {x, 0.3f, z}, reach);
                ++spots;
                reached += n > 0;
                if (n > most) {
                    most = n;
                    busiest = {x, 0.3f, z};
                }
            }
        ASSERT_GT(spots, 10);
        EXPECT_GE(reached * 100, spots * g.percent) << reached << " of " << spots;
    }
    EXPECT_LE(most, 10) << "a landing takes a handful of ships, not a squadron";

    f.ball->sceneObject().transform().setPosition(busiest);
    f.engine.frame();
    f.ball->onTriggerEnter(*f.engine.find("Ground")->getComponent<platform::BoxCollider>());
    EXPECT_EQ(game::GameManager::crushNum.get(), most);
    EXPECT_EQ(shipsWithin(f.engine, busiest, reach), 0) << "all of them sunk";
}

// A home run, played by the bot: 2 s after the hit the ball turns into the Zero and sends a
// wingman off beside it, the cut-in slides in during the flight, and the landing at the top
// step of the slider goes off as "Kaku", without fireworks and without a second cut-in.
TEST(FreetScenario, AHomeRunBecomesAZeroWithAWingmanAndTheCutInRunsInFlight) {
    Freet f;
    game::AutoPlayer::attach(f.engine, {.window = "sweet", .power = 1.0f});
    SceneObject* zero = f.ball->sceneObject().child("zero");
    auto* zeroMesh = zero->getComponent<platform::MeshRenderer>();
    auto* wing = zero->child("Wing")->getComponent<platform::MeshRenderer>();
    auto* band = f.engine.find("Canvas/ImageCutin")->getComponent<platform::Image>();
    auto* ballMesh = f.ball->sceneObject().getComponent<platform::MeshRenderer>();

    int i = 0;
    for (; i < 60 * 20 && !f.ball->hitFlag; ++i) f.engine.frame();
    ASSERT_TRUE(f.ball->hitFlag);
    ASSERT_TRUE(f.ball->homerunFlag);
    while (f.ball->hitTime < 1.9f) f.engine.frame();
    EXPECT_FALSE(zero->activeSelf());
    EXPECT_EQ(f.count("zero(Clone)"), 0);
    while (f.ball->hitTimeFlag && !f.ball->isGround) f.engine.frame();
    ASSERT_FALSE(f.ball->isGround) << "the change comes in the air";
    EXPECT_NEAR(f.ball->hitTime, 2.0f, 1.5f / 60);
    f.engine.frame();  // the look's parts follow in the frame the look shows
    EXPECT_TRUE(zero->activeInHierarchy());
    EXPECT_TRUE(zeroMesh->enabled());
    EXPECT_TRUE(wing->enabled());
    EXPECT_FALSE(ballMesh->enabled());
    EXPECT_NEAR(zero->transform().forward().z, 1, 1e-3f) << "the Zero points down the field";
    ASSERT_EQ(f.count("zero(Clone)"), 1) << "and its wingman";
    SceneObject* wingman = nullptr;
    f.engine.forEachObject([&](SceneObject* o) {
        if (o->name() == "zero(Clone)") wingman = o;
    });
    platform::ObjectRef wingmanRef(wingman);
    const Vec3 from = wingman->transform().position();
    f.engine.runFrames(30);
    EXPECT_NEAR(wingman->transform().position().z - from.z, 15, 0.1f) << "30 units a second";
    EXPECT_NEAR(wingman->transform().position().y, from.y, 1e-3f) << "level";

    bool cutinShown = false;
    while (!f.ball->isGround && f.ball->hitTime < 10) {
        f.engine.frame();
        if (band->enabled()) {
            cutinShown = true;
            EXPECT_GT(f.ball->hitTime, 2.5f);
            EXPECT_LT(f.ball->hitTime, 3.6f);
        }
    }
    EXPECT_TRUE(cutinShown);
    ASSERT_TRUE(f.ball->isGround);
    f.engine.frame();
    EXPECT_FALSE(zeroMesh->enabled()) << "the fighter look ends at the sea";
    EXPECT_FALSE(wing->enabled());
    const Vec3 landed = f.ball->sceneObject().transform().position();
    int blasts = 0;  // bombs go off as Kaku too, elsewhere
    f.engine.forEachObject([&](SceneObject* o) {
        blasts += o->name() == "Kaku(Clone)" && Vec3::distance(o->transform().position(), landed) < 0.5f;
    });
    EXPECT_EQ(blasts, 1) << "a top-step landing goes off as Kaku";
    EXPECT_EQ(f.count("Effect_07(Clone)"), 0) << "no fireworks in this stage";
    for (int k = 0; k < 60 * 2; ++k) {
        f.engine.frame();
        EXPECT_FALSE(band->enabled()) << "no second cut-in on landing";
    }
    f.engine.runSeconds(3);
    EXPECT_FALSE(wingmanRef) << "the wingman is gone 5 s after it set off";
}

// Bombs come down all through the play, onto the ships and the sea, each in a blast.
TEST(FreetScenario, BombsRainDownAllThroughThePlay) {
    Freet f;
    f.manager->limitTime = 1e9f;  // no pitches and no end: only the bombs
    const int start = f.count("ZeroBomb_");
    std::vector<int> left;
    int impacts = 0, before = start;
    for (int minute = 0; minute < 3; ++minute) {
        for (int k = 0; k < 6 * 60; ++k) {
            f.engine.runFrames(10);
            const int now = f.count("ZeroBomb_");
            if (now < before) {
                impacts += before - now;
                EXPECT_GE(f.count("Kaku(Clone)"), 1) << "each in a blast";
            }
            before = now;
        }
        left.push_back(f.count("ZeroBomb_"));
    }
    EXPECT_LE(left[0], start - 5) << "some in the first minute";
    EXPECT_LE(left[1], left[0] - 5) << "more in the second";
    EXPECT_LE(left[2], left[1] - 5) << "and in the third";
    EXPECT_EQ(impacts, start - left[2]);
    EXPECT_LE(left[2], 2);
}

// A play of stage 5, chosen at the stage select, that ends by its time weighs each crush 500;
// one that ends by its balls, 100.
TEST(FreetScenario, ATimeOutWeighsEachCrushFiveHundred) {
    for (bool byTime : {true, false}) {
        SCOPED_TRACE(byTime ? "time out" : "balls out");
        Freet f;
        game::StageChoice::stageNum = 5;
        game::GameManager::crushNum = 4;
        game::GameManager::highDistance = 300;
        if (byTime) {
            f.manager->playTime = game::GameManager::kLimitTime - 0.5f;
        } else {
            f.manager->ballNum = 0;
        }
        f.engine.runFrames(40);
        EXPECT_EQ(game::GameManager::point.get(), 300 * 10 + 4 * (byTime ? 500 : 100));
    }
}

// The bot plays the stage to its result; what the driver counts as the stage's targets is the
// same on every run.
TEST(FreetScenario, AutoplayedPlaysReachTheResultAndCountTheSameTargets) {
    int targets = -1;
    for (unsigned seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        Freet f(seed);
        game::AutoPlayer::attach(f.engine, {.window = "sweet", .power = 1.0f});
        const int counted = game::GameManager::targetNum;
        for (int i = 0; i < 60 * 150 && f.engine.activeSceneName() == kScene; ++i) f.engine.frame();
        EXPECT_EQ(f.engine.activeSceneName(), "ResultScene");
        EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
        EXPECT_GE(game::GameManager::crushNum.get(), 15) << "the convoy in the lane";
        if (targets >= 0) {
            EXPECT_EQ(counted, targets);
        }
        targets = counted;
    }
    EXPECT_GT(targets, 150);
}
