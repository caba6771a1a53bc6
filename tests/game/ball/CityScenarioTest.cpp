// The real stage 1: what the city offers the ball, and whole hits played by the bot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"

using platform::SceneObject;

namespace {

// Boots the real stage without a window or a bot: systems first, then the scene registry, then the
// load by name. One frame runs before the lookups, and both pointers are borrowed from the loaded
// scene, so they must not outlive the engine.
struct City {
    City() {
        // The score counters are statics that outlive an engine, so without this reset a test
        // would start with the previous one's home runs and crushes.
        platform::StaticFields::resetAll();
        engine.addSystem<platform::InputSystem>();
        engine.addSystem<platform::UiSystem>();
        engine.addSystem<platform::SettingsStore>(platform::SettingsStore::InMemory{});
        engine.addSystem<platform::PhysicsWorld>();
        engine.addSystem<platform::AnimationSystem>();
        scenes::registerAll(engine);
        engine.loadScene("MainScene");
        engine.frame();
        ball = engine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
        manager = engine.find("GameManager")->getComponent<game::GameManager>();
    }
    platform::Engine engine;
    game::Ball* ball = nullptr;
    game::GameManager* manager = nullptr;
};

} // namespace

TEST(CityScenario, StreetsOfTargetsAndSceneryThatIsNot) {
    City c;
    ASSERT_NE(c.ball, nullptr);
    int targets = 0, scenery = 0, blocks = 0;
    std::set<std::string> kinds;
    c.engine.forEachObject(
        [&](SceneObject* o) {
            auto* box = o->getComponent<platform::BoxCollider>();
            // Debris is left out so that loose pieces cannot inflate the counts.
            if (!box || o->layer() == platform::PhysicsWorld::kDebrisLayer) return;
            const char row = c.ball->matchRow(o->name());
            if (row == 'C') {
                ++targets;
                // A set, so eighty churches still count as one kind; the size check below passes
                // only if all seven fragments turn up.
                for (const char* k : {"005339", "civilian", "church", "building", "castle", "crusader", "sentinel"})
                    if (o->name().find(k) != std::string::npos) kinds.insert(k);
                if (o->name().find("building") != std::string::npos) {
                    ++blocks;
                    // A failed ASSERT leaves only this lambda: the null parent is not dereferenced
                    // and the walk goes on to the next object.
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
    EXPECT_EQ(kinds.size(), 7u) << "every kind of city target";
    EXPECT_GE(scenery, 10);
    EXPECT_EQ(static_cast<int>(c.ball->poolObjList.size()), game::Ball::kPoolSize);
}

TEST(CityScenario, SweetHomeRunFliesDownTheAvenueAndCostsOneBall) {
    City c;
    game::AutoPlayer::attach(c.engine, {.window = "sweet", .power = 1.0f});
    bool landed = false;
    float landZ = 0;
    // Ends once the first ball is counted off (5 to 4), or after 1200 frames if the play stalls.
    for (int i = 0; i < 60 * 20 && c.manager->ballNum == 5; ++i) {
        c.engine.frame();
        // Only the first grounded frame is kept, since the ball can move on before the loop ends.
        if (c.ball->isGround && !landed) {
            landed = true;
            landZ = c.ball->sceneObject().transform().position().z;
        }
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(landZ, 120) << "a top-step sweet-spot hit flies far down the field";
    EXPECT_EQ(game::GameManager::homerunNum.get(), 1);
    EXPECT_GT(game::GameManager::highDistance.get(), 360);
    EXPECT_EQ(c.manager->ballNum, 4);
    EXPECT_FALSE(c.ball->hitFlag);
}

TEST(CityScenario, LowDrivesCrushBuildingsOnTheWay) {
    City c;
    game::AutoPlayer::attach(c.engine, {.window = "early1", .power = 0.333f});
    // Three balls are played, 5 down to 2, within at most 3600 frames; running out of frames fails
    // the next check.
    for (int i = 0; i < 60 * 60 && c.manager->ballNum > 2; ++i) c.engine.frame();
    EXPECT_LE(c.manager->ballNum, 2);
    EXPECT_GT(game::GameManager::crushNum.get(), 0);
    // The ball's own tally and the static score must agree; the check above keeps this from
    // passing as 0 == 0.
    EXPECT_EQ(c.ball->destroyNum, game::GameManager::crushNum.get());
}
