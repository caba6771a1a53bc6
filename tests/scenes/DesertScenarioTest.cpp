// The real stage 3 "DESERT": the oasis town named for the rows every stage shares, laid out
// for the landing's reach where the balls come down, crushed in flight or by landings as the
// shared rows decide, and played to its result by the bot.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/StageLayers.h"
#include "tests/support/StageScene.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

using bbtest::has;

// What the landing's area crush takes (game/stage/Ball.cpp), less the ships the desert has none of.
const char* const kLandingKinds[] = {"005339",      "civilian",    "church",   "building", "Box",
                                     "Food_market", "Gas_station", "Hospital", "Motel",    "Stadium",
                                     "School",      "castle",      "crusader", "sentinel"};

struct Desert : bbtest::StageScene {
    explicit Desert(unsigned seed = 1)
        : StageScene("MainScene3", ~(platform::Systems::Backend | platform::Systems::Render), seed) {}

    SceneObject* first(const char* part) const {
        SceneObject* found = nullptr;
        engine.forEachObject([&](SceneObject* o) {
            if (!found && has(o->name(), part) && o->getComponent<platform::Collider>()) found = o;
        });
        return found;
    }
    // Active targets whose colliders a landing at `at` reaches.
    int targetsWithin(Vec3 at, float reach) const {
        int n = 0;
        for (platform::Collider* c : engine.system<platform::PhysicsWorld>()->overlapSphere(at, reach))
            for (const char* k : kLandingKinds)
                if (has(c->sceneObject().name(), k)) {
                    ++n;
                    break;
                }
        return n;
    }
};

}  // namespace

// Every target is named for a shared row: the town's kinds crushed in flight (row C) and the
// roadside ones a landing takes (no row in flight); no ships, no tanker, no spaceships.
TEST(DesertScenario, TheOasisTownIsNamedForTheRowsEveryStageShares) {
    Desert d;
    ASSERT_NE(d.ball, nullptr);
    EXPECT_EQ(game::StageTable::active(d.engine).impacts, game::StageTable::Impacts::Standard);
    std::map<std::string, int> kinds;
    int flight = 0, landingOnly = 0;
    d.engine.forEachObject([&](SceneObject* o) {
        if (!o->getComponent<platform::Collider>() || o->layer() == scenes::StageLayers::kDebris) return;
        const char row = d.ball->matchRow(o->name());
        EXPECT_TRUE(row == 'A' || row == 'B' || row == 'C' || row == 'K') << o->name() << " " << row;
        bool target = false;
        for (const char* k : kLandingKinds)
            if (has(o->name(), k)) {
                ++kinds[k];
                target = true;
            }
        flight += row == 'C';
        landingOnly += target && row == 'K';
        if (has(o->name(), "building")) {
            ASSERT_NE(o->parent(), nullptr);
            EXPECT_EQ(o->parent()->getComponent<platform::Collider>(), nullptr)
                << "the drawn tower is no target itself";
        }
    });
    EXPECT_EQ(kinds.size(), std::size(kLandingKinds)) << "every kind a landing takes";
    EXPECT_GE(flight, 250);
    EXPECT_GE(landingOnly, 80);
    EXPECT_EQ(d.manager->ballNum, 5);
}

// Down the road every landing from 140 to 262 out comes down in the souk, and wherever a
// mistimed hit comes down in the fan of the town it takes something, never half the town.
TEST(DesertScenario, TheTownIsLaidOutForTheLandingsReach) {
    Desert d;
    const float reach = game::tuning::crushReach(game::StageTable::active(d.engine));
    EXPECT_FLOAT_EQ(reach, 10.0f);
    for (float z = 140; z <= 262; z += 2) EXPECT_GE(d.targetsWithin({0.8f, 0.2f, z}, reach), 1) << z;
    int fan = 0, fanHit = 0, most = 0;
    for (float z = 20; z <= 340; z += 4)
        for (float x = -220; x <= 220; x += 4) {
            const int n = d.targetsWithin({x, 0.2f, z}, reach);
            most = std::max(most, n);
            if (game::tuning::kMistimedFan.holds(x, z)) {
                ++fan;
                fanHit += n > 0;
            }
        }
    EXPECT_GT(fanHit, fan * 9 / 10);
    EXPECT_LE(most, 18) << "a landing among the crates takes a stack or two, not a quarter";
}

// In flight the ball takes the town's adobe, brick and stone (hiding the whole tower of a
// "building") and flies through the roadside stops; a landing beside any of them takes it.
TEST(DesertScenario, InFlightTheTownsStoneGoesAndTheRoadsideStopsStand) {
    struct Case {
        const char* kind;
        bool inFlight;
        bool hidesParent;
    };
    for (const Case& c :
         {Case{"civilian_house", true, false}, Case{"building_", true, true}, Case{"church", true, false},
          Case{"castle", true, false}, Case{"crusader_", true, false}, Case{"sentinel_obelisk", true, false},
          Case{"caravanserai_005339", true, false}, Case{"Gas_station", false, false}, Case{"Motel", false, false},
          Case{"Food_market", false, false}, Case{"School", false, false}, Case{"Hospital", false, false},
          Case{"Stadium", false, false}, Case{"Box_", false, true}}) {
        SCOPED_TRACE(c.kind);
        {
            Desert d;
            SceneObject* target = d.first(c.kind);
            ASSERT_NE(target, nullptr);
            d.homeRun();
            d.ball->onTriggerEnter(*target->getComponent<platform::Collider>());
            SceneObject* hidden = c.hidesParent ? target->parent() : target;
            EXPECT_EQ(!hidden->activeSelf(), c.inFlight);
            EXPECT_EQ(game::GameManager::crushNum.get(), c.inFlight ? 1 : 0);
        }
        {
            Desert d;
            SceneObject* target = d.first(c.kind);
            const platform::Bounds box = target->getComponent<platform::Collider>()->bounds();
            d.homeRun();
            d.ball->sceneObject().transform().setPosition({box.center.x, 0.2f, box.min().z - 2});
            d.engine.frame();
            d.ball->onTriggerEnter(*d.engine.find("Ground")->getComponent<platform::Collider>());
            SceneObject* hidden = c.hidesParent ? target->parent() : target;
            EXPECT_FALSE(hidden->activeSelf()) << "a landing beside it takes it";
            EXPECT_TRUE(d.engine.log().contains(target->name(), "Ball"));
        }
    }
}

// The low sweet-spot hits skim down the road into the obelisks and crush them on the way.
TEST(DesertScenario, LowHitsDownTheRoadFlyIntoTheObelisks) {
    Desert d;
    std::vector<SceneObject*> obelisks;
    d.engine.forEachObject([&](SceneObject* o) {
        if (has(o->name(), "sentinel_obelisk")) obelisks.push_back(o);
    });
    ASSERT_EQ(obelisks.size(), 6u);
    game::AutoPlayer::attach(d.engine, {.window = "sweet", .power = 0.333f});
    int downBeforeLanding = -1;
    for (int i = 0; i < 60 * 25 && d.manager->ballNum == 5 && downBeforeLanding < 0; ++i) {
        d.engine.frame();
        if (!d.ball->isGround) continue;
        downBeforeLanding = 0;
        for (SceneObject* o : obelisks) downBeforeLanding += !o->activeSelf();
    }
    EXPECT_GE(downBeforeLanding, 1) << "an obelisk crushed by the ball in flight, before it came down";
    EXPECT_GE(game::GameManager::crushNum.get(), downBeforeLanding);
}

// The bot plays the desert to its result, the same stage every time, and the home runs down
// the road come down in the souk.
TEST(DesertScenario, AutoplayedPlaysReachTheResultWithTheSameTargetsEveryTime) {
    int targets = -1;
    for (unsigned seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        Desert d(seed);
        game::AutoPlayer::attach(d.engine, {.window = "sweet", .power = 1.0f});
        for (int i = 0; i < 60 * 170 && d.engine.activeSceneName() == "MainScene3"; ++i) d.engine.frame();
        EXPECT_EQ(d.engine.activeSceneName(), "ResultScene");
        EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
        if (targets >= 0) {
            EXPECT_EQ(game::GameManager::targetNum.get(), targets);
        }
        targets = game::GameManager::targetNum;
        EXPECT_GE(game::GameManager::crushNum.get() * 100, game::GameManager::targetNum.get() * 2)
            << "a real share of the town at the sweet window";
    }
}
