// The real stage 1: what the city offers the ball, and whole hits played by the bot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/StageLayers.h"

using platform::SceneObject;

namespace {

// Runs the real stage without a window and keeps plain pointers to its ball and manager. The
// engine owns both objects, so the pointers hold only while the City lives and MainScene stays
// loaded.
struct City {
    City() {
        // Counters such as crushNum and homerunNum are static and outlive an engine; without the
        // reset, one test's crushes would show up in the next.
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        engine.loadScene("MainScene");
        engine.frame();
        ball = engine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
        manager = engine.find("GameManager")->getComponent<game::GameManager>();
    }
    // The engine is built by a member initialiser, so it and the reference below are ready before
    // the constructor body uses them.
    std::unique_ptr<platform::Engine> owned =
        platform::EngineSetup::headless()
            .with(platform::Systems::Input | platform::Systems::Ui | platform::Systems::Settings |
                  platform::Systems::Physics | platform::Systems::Animation)
            .build();
    platform::Engine& engine = *owned;
    game::Ball* ball = nullptr;
    game::GameManager* manager = nullptr;
};

}  // namespace

// Walks the scene's objects and lets the ball's own matchRow sort each name, so the counts follow
// the rule the game uses. Row C counts as a target, row K as scenery, and the ground is left out
// of the scenery.
TEST(CityScenario, StreetsOfTargetsAndSceneryThatIsNot) {
    City c;
    ASSERT_NE(c.ball, nullptr);
    int targets = 0, scenery = 0, blocks = 0;
    std::set<std::string> kinds;
    c.engine.forEachObject(
        [&](SceneObject* o) {
            auto* box = o->getComponent<platform::BoxCollider>();
            if (!box || o->layer() == scenes::StageLayers::kDebris) return;
            const char row = c.ball->matchRow(o->name());
            if (row == 'C') {
                ++targets;
                for (const char* k : {"005339", "civilian", "church", "building", "castle", "crusader", "sentinel"})
                    if (o->name().find(k) != std::string::npos) kinds.insert(k);
                if (o->name().find("building") != std::string::npos) {
                    ++blocks;
                    // Inside the lambda a failed ASSERT leaves only this one call; the walk goes
                    // on with the next object and the test still ends as failed.
                    ASSERT_NE(o->parent(), nullptr);
                    EXPECT_EQ(o->parent()->getComponent<platform::BoxCollider>(), nullptr)
                        << "the hidden block around a building is not a target itself";
                }
            } else if (row == 'K' && o->name() != "Ground") {
                ++scenery;
            }
        },
        true);
    EXPECT_GE(targets, 80);
    EXPECT_GE(blocks, 20);
    // Must equal the number of words in the loop above, so a new kind changes both.
    EXPECT_EQ(kinds.size(), 7u) << "every kind of city target";
    EXPECT_GE(scenery, 10);
    EXPECT_EQ(static_cast<int>(c.ball->poolObjList.size()), game::Ball::kPoolSize);
}

TEST(CityScenario, SweetHomeRunFliesDownTheAvenueAndCostsOneBall) {
    City c;
    game::AutoPlayer::attach(c.engine, {.window = "sweet", .power = 1.0f});
    bool landed = false;
    float landZ = 0;
    // At most 1200 frames, 20 s at 60 frames a second; the loop ends sooner once the first ball is
    // used up.
    for (int i = 0; i < 60 * 20 && c.manager->ballNum == 5; ++i) {
        c.engine.frame();
        // Only the first frame on the ground is recorded, so rolling on afterwards does not change
        // landZ.
        if (c.ball->isGround && !landed) {
            landed = true;
            landZ = c.ball->sceneObject().transform().position().z;
        }
    }
    // Without a landing landZ would still be 0 and the distance check would mean nothing, so the
    // test stops here.
    ASSERT_TRUE(landed);
    EXPECT_GT(landZ, 120) << "a top-step sweet-spot hit flies far down the field";
    EXPECT_EQ(game::GameManager::homerunNum.get(), 1);
    EXPECT_GT(game::GameManager::highDistance.get(), 360);
    EXPECT_EQ(c.manager->ballNum, 4);
    EXPECT_FALSE(c.ball->hitFlag);
}

// Plays until three of the five balls are gone, or for 3600 frames at most.
TEST(CityScenario, LowDrivesCrushBuildingsOnTheWay) {
    City c;
    game::AutoPlayer::attach(c.engine, {.window = "early1", .power = 0.333f});
    for (int i = 0; i < 60 * 60 && c.manager->ballNum > 2; ++i) c.engine.frame();
    EXPECT_LE(c.manager->ballNum, 2);
    EXPECT_GT(game::GameManager::crushNum.get(), 0);
    // The ball's own count and the game-wide counter must agree after several balls, so the ball's
    // count may not start again with each one.
    EXPECT_EQ(c.ball->destroyNum, game::GameManager::crushNum.get());
}

namespace {

int activeBlocks(const game::Ball& ball) {
    int n = 0;
    // The pool may hold empty entries, so each one is tested before it is asked whether it is
    // active.
    for (const auto& b : ball.poolObjList)
        if (b && b->activeSelf()) ++n;
    return n;
}

}  // namespace

// The crushes are started by calling onTriggerEnter with the chosen collider. No frame runs
// afterwards, so the blocks are checked where they were put, before they can fall.
TEST(CityScenario, CrushedTowerFallsAsLinesThroughItsWholeBoxAndHouseAsAHeap) {
    // A tower's collider sits on a child of the drawn block, scaled back to world units: its
    // debris must run through the whole tower and the block around it must disappear.
    City c;
    SceneObject* tower = nullptr;
    SceneObject* house = nullptr;
    c.engine.forEachObject(
        [&](SceneObject* o) {
            // A result of 0 from rfind with start 0 means the name begins with the prefix. The
            // first match of each kind is kept.
            if (!tower && o->name().rfind("building_", 0) == 0) tower = o;
            if (!house && o->name().rfind("civilian_house_", 0) == 0) house = o;
        },
        false);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(house, nullptr);

    auto* box = tower->getComponent<platform::BoxCollider>();
    // Taken before the crush, because the tower goes inactive together with its parent and the
    // blocks are compared with this box later.
    const platform::Bounds world = box->bounds();
    const platform::Vec3 size = box->size();
    EXPECT_NEAR(world.size().x, size.x, 1e-3f) << "the collider is as big in the world as in its own units";
    EXPECT_NEAR(world.size().y, size.y, 1e-3f);
    // A centre at half the height puts the bottom of the box at y = 0.
    EXPECT_NEAR(world.center.y, size.y / 2, 1e-3f) << "the tower stands on the ground";

    c.ball->onTriggerEnter(*box);
    // One line of blocks per axis, with each side rounded up on its own. A box of 4.2 by 3 by 10.5
    // gives 5 + 3 + 11 = 19 blocks, whereas rounding the sum 17.7 would give 18.
    const int expected = static_cast<int>(std::ceil(size.x) + std::ceil(size.z) + std::ceil(size.y));
    EXPECT_EQ(activeBlocks(*c.ball), expected);
    for (const auto& b : c.ball->poolObjList) {
        if (!b || !b->activeSelf()) continue;
        EXPECT_TRUE(world.contains(b->transform().position())) << "a block outside the tower it came from";
    }
    EXPECT_FALSE(tower->parent()->activeSelf()) << "the whole drawn block goes";
    EXPECT_EQ(game::GameManager::crushNum.get(), 1);

    // A house is one object: it hides itself and leaves a heap of three blocks at its centre.
    const platform::Vec3 centre = house->getComponent<platform::BoxCollider>()->bounds().center;
    c.ball->onTriggerEnter(*house->getComponent<platform::BoxCollider>());
    EXPECT_FALSE(house->activeSelf());
    // The tower's blocks are still active, so the house may add exactly three to them.
    EXPECT_EQ(activeBlocks(*c.ball), expected + 3);
    EXPECT_EQ(game::GameManager::crushNum.get(), 2);
    // The total alone does not tell where the new blocks are; this counts the ones within 0.6 of
    // the house's centre.
    int near = 0;
    for (const auto& b : c.ball->poolObjList)
        if (b && b->activeSelf() && platform::Vec3::distance(b->transform().position(), centre) < 0.6f) ++near;
    EXPECT_EQ(near, 3);
}

TEST(CityScenario, WholeAutoplayedPlaysCrushDozensAndLandAmongTargets) {
    // Full power, one timing window per play: the home runs down the avenue, the late and the
    // far-early mistimed hits to both sides, and the late sweet spot downtown.
    struct Case {
        const char* window;
        int homeRuns;
        int minCrushes;
    };
    for (const Case& k :
         {Case{"sweet", 5, 15}, Case{"late", 0, 15}, Case{"early2", 0, 10}, Case{"late-sweet", 5, 15}}) {
        SCOPED_TRACE(k.window);
        City c;
        game::AutoPlayer::attach(c.engine, {.window = k.window, .power = 1.0f});
        int landings = 0, amongTargets = 0;
        bool wasGround = false;
        // Entries up to this index are already seen. If the log holds 40 entries before a frame
        // and 43 after it, entries 40 to 42 belong to that frame.
        std::size_t logSeen = c.engine.log().entries().size();
        // The limit of 7200 frames, 120 s at 60 a second, only stops a play that hangs; normally
        // the change of scene ends the loop.
        for (int i = 0; i < 60 * 120 && c.engine.activeSceneName() == "MainScene"; ++i) {
            c.engine.frame();
            // The frame may have loaded the result scene, and the ball pointer belongs to the old
            // one, so the loop must end before c.ball is read again.
            if (c.engine.activeSceneName() != "MainScene") break;
            const auto& log = c.engine.log().entries();
            // Counts only the change from air to ground; a ball that lies there for many frames is
            // one landing.
            if (c.ball->isGround && !wasGround) {
                ++landings;
                // The landing's area crush names every target it takes, in the landing frame.
                for (std::size_t j = logSeen; j < log.size(); ++j)
                    if (log[j].subsystem == "Ball") {
                        ++amongTargets;
                        // One entry is enough, so a landing that takes several targets still
                        // counts once.
                        break;
                    }
            }
            // Both markers are updated after the checks, since these compare this frame with the
            // one before.
            wasGround = c.ball->isGround;
            logSeen = log.size();
        }
        EXPECT_EQ(c.engine.activeSceneName(), "ResultScene") << "five balls end the play";
        EXPECT_EQ(landings, 5);
        EXPECT_EQ(game::GameManager::homerunNum.get(), k.homeRuns);
        EXPECT_GE(game::GameManager::crushNum.get(), k.minCrushes);
        EXPECT_GE(amongTargets, 3) << "most balls come down among targets";
    }
}

namespace {

// The same words as in the first test's loop; a new kind of target belongs in both lists.
const char* const kCityKinds[] = {"005339", "civilian", "church", "building", "castle", "crusader", "sentinel"};

// Active city targets whose colliders a landing at `at` reaches.
int targetsWithin(platform::Engine& e, platform::Vec3 at, float reach) {
    int n = 0;
    for (platform::Collider* col : e.system<platform::PhysicsWorld>()->overlapSphere(at, reach)) {
        const std::string& name = col->sceneObject().name();
        for (const char* k : kCityKinds)
            if (name.find(k) != std::string::npos) {
                ++n;
                // Stops at the first matching word, so a name that contains two of them still
                // counts as one target.
                break;
            }
    }
    return n;
}

}  // namespace

// The landing's area crush reaches what the ball computes, 20 times its collider's radius
// field: 10 units, not the 3 that 20 world radii would be. The city is laid out for it:
// wherever a mistimed hit comes down in the fan of streets the landing takes a few targets,
// and nowhere does it take more than a handful of blocks.
TEST(CityScenario, ALandingCrushesWhatLiesWithinTenUnitsAndTheCityIsLaidOutForIt) {
    City c;
    const game::StageTable::Row& stage = game::StageTable::row(1);
    // Uses the collider's own radius field, without the object's scale: 0.5 * 20 = 10.
    const float reach =
        c.ball->sceneObject().getComponent<platform::SphereCollider>()->radius() * stage.areaCrushFactor;
    EXPECT_FLOAT_EQ(reach, game::tuning::crushReach(stage));
    EXPECT_FLOAT_EQ(reach, 10.0f);

    int fan = 0, fanHit = 0, most = 0;
    platform::Vec3 busiest;
    // Tries landings on a grid with steps of 4, much less than the reach of 10, so neighbouring
    // circles overlap and no target within the grid is passed over.
    for (float z = 20; z <= 340; z += 4)
        for (float x = -220; x <= 220; x += 4) {
            const platform::Vec3 at{x, 0.5f, z};
            const int n = targetsWithin(c.engine, at, reach);
            // Strictly greater, so the first of several equally busy spots is kept.
            if (n > most) {
                most = n;
                busiest = at;
            }
            if (game::tuning::kMistimedFan.holds(x, z)) {
                ++fan;
                fanHit += n > 0;
            }
        }
    // Whole-number arithmetic: for 1010 spots the limit is 95950 / 100 = 959, so at least 960 must
    // hit something. The strict comparison also fails if no grid point lies in the fan.
    EXPECT_GT(fanHit, fan * 95 / 100) << "a mistimed hit that comes down in the streets takes something with it";
    EXPECT_LE(most, 12) << "a landing takes a handful of blocks, not a quarter of the city";
    EXPECT_GE(most, 6);

    // The real landing at the busiest spot crushes exactly those.
    c.ball->sceneObject().transform().setPosition(busiest);
    c.engine.frame();
    // Read after the frame and right before the landing, so anything crushed in that frame is not
    // counted.
    const int before = game::GameManager::crushNum;
    c.ball->onTriggerEnter(*c.engine.find("Ground")->getComponent<platform::BoxCollider>());
    // Ties the helper to the game: if its words or its reach stopped matching what the ball really
    // crushes here, the two numbers would differ.
    EXPECT_EQ(game::GameManager::crushNum - before, most);
}
