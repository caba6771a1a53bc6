// The real stage 2 "BAYAREA": what the bay offers the ball and how the bay's own rules play
// in it — the tanker that stops a home run while the ball camera watches it burn, the shock
// wave that sinks its escorts, the shore's blocks that only a ball in flight takes or a
// landing too, the cannons and the wheel — and whole autoplayed plays to the result.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageTable.h"
#include "game/targets/Bomb.h"
#include "game/targets/Cannon.h"
#include "game/targets/Tanker.h"
#include "game/targets/Wave.h"
#include "game/targets/Wheel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/StageLayers.h"
#include "tests/support/StageScene.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

using bbtest::has;

struct Bay : bbtest::StageScene {
    explicit Bay(unsigned seed = 1)
        : StageScene("MainScene2", ~(platform::Systems::Backend | platform::Systems::Render), seed) {
        manager->limitTime = 1e9f;  // these plays last as long as the test needs
    }

    // Every object whose name contains `part`, hidden ones too.
    std::vector<SceneObject*> named(const char* part) const { return objectsNamed(part, false); }
    SceneObject* first(const char* part) const {
        auto all = named(part);
        return all.empty() ? nullptr : all.front();
    }

    // The ball, batted, flying at `at` with `velocity`.
    void fly(Vec3 at, Vec3 velocity) {
        auto* body = ball->sceneObject().getComponent<platform::Rigidbody>();
        ball->sceneObject().transform().setPosition(at);
        body->setVelocity(velocity);
    }
    int activeBlocks() const {
        int n = 0;
        for (const auto& b : ball->poolObjList) n += b && b->activeSelf();
        return n;
    }
};

}  // namespace

TEST(BayScenario, ShipsTankerShoreBlocksAndTheBaysOwnResources) {
    Bay b;
    ASSERT_NE(b.ball, nullptr);
    EXPECT_EQ(game::StageTable::active(b.engine).impacts, game::StageTable::Impacts::Bay);
    EXPECT_EQ(b.engine.find("Ground")->child("Turf"), nullptr) << "the bay draws its own water";

    // What the ball meets, by its rows: ships (D), the tanker (E), the shore's blocks (F); all
    // the rest is ignored (G), the bat and the ground aside.
    std::map<std::string, int> kinds;
    std::map<char, int> rows;
    b.engine.forEachObject([&](SceneObject* o) {
        auto* box = o->getComponent<platform::Collider>();
        if (!box || o->layer() == scenes::StageLayers::kDebris) return;
        const char row = b.ball->matchRow(o->name());
        ++rows[row];
        for (const char* k : {"Nimitz", "AlamoCorvette", "tanker", "Box", "Building", "Food_market", "Gas_station",
                              "Hospital", "Motel", "Stadium", "School", "Ferris Wheel FBX"})
            if (has(o->name(), k)) ++kinds[k];
        EXPECT_TRUE(row == 'A' || row == 'B' || row == 'D' || row == 'E' || row == 'F' || row == 'G')
            << o->name() << " " << row;
    });
    for (const auto& [k, n] : kinds) EXPECT_GE(n, 1) << k;
    EXPECT_EQ(kinds.size(), 12u) << "every kind of the bay";
    EXPECT_EQ(kinds["Nimitz"], 1);
    EXPECT_GE(kinds["AlamoCorvette"], 8);
    EXPECT_EQ(kinds["tanker"], 1);
    EXPECT_GE(kinds["Box"], 60);
    EXPECT_GE(rows['F'], 150);

    // The tanker with its fire (inactive) and the wave the fire carries; the wheel that turns.
    auto* tanker = b.engine.findComponent<game::Tanker>("Bay/Anchorage/Tanker");
    ASSERT_NE(tanker, nullptr);
    SceneObject* fire = tanker->sceneObject().child("BigExplosion");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_NE(fire->child("Wave") ? fire->child("Wave")->getComponent<game::Wave>() : nullptr, nullptr);
    EXPECT_EQ(b.ball->matchRow(tanker->sceneObject().child("tanker")->name()), 'E');
    SceneObject* wheel = b.first("Ferris Wheel FBX");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->child("Wheel")->getComponent<game::Wheel>(), nullptr);
    EXPECT_TRUE(b.engine.hasPrefab("Wave"));
    EXPECT_TRUE(b.engine.hasPrefab("Bomb"));

    // Cannons: a flash and a ball each, the ball a bomb.
    int cannons = 0;
    for (SceneObject* c : b.named("Cannon")) {
        if (!c->getComponent<game::Cannon>()) continue;
        ++cannons;
        ASSERT_NE(c->child("SmallExplosion"), nullptr);
        EXPECT_FALSE(c->child("SmallExplosion")->activeSelf());
        ASSERT_NE(c->child("Round_shot"), nullptr);
        EXPECT_NE(c->child("Round_shot")->getComponent<game::Bomb>(), nullptr);
    }
    EXPECT_EQ(cannons, 3);
}

// Down the line of the sweet-spot hits every landing from 140 to 280 out reaches targets
// moored beside it, and the tanker lies across the home runs' way down from 163 to 237.
TEST(BayScenario, TheLineOfTheHomeRunsIsLaidOutForTheLandingsReach) {
    Bay b;
    auto* world = b.engine.system<platform::PhysicsWorld>();
    const float reach = game::tuning::crushReach(game::StageTable::active(b.engine));
    EXPECT_FLOAT_EQ(reach, 10.0f);
    int fewest = 1000, most = 0;
    for (float z = 140; z <= 280; z += 2) {
        int n = 0;
        for (platform::Collider* c : world->overlapSphere({0.8f, 0.2f, z}, reach)) {
            const std::string& name = c->sceneObject().name();
            n += has(name, "Box") || has(name, "AlamoCorvette") || has(name, "Nimitz");
        }
        fewest = std::min(fewest, n);
        most = std::max(most, n);
        bool tankerHere = false;
        for (platform::Collider* c : world->overlapSphere({0.8f, 6, z}, 0.2f))
            tankerHere |= c->sceneObject().name() == "tanker";
        EXPECT_EQ(tankerHere, z >= 164 && z <= 236) << z;
    }
    EXPECT_GE(fewest, 1) << "no landing on the line comes down on empty water";
    EXPECT_LE(most, 30) << "nor on a whole convoy";
}

// A home run into the tanker: counted, the ball stopped in it; the ball camera stays where it
// was to watch it burn, the fire sends out the wave that sinks the two escorts (not counted),
// and 2 s after the crush the play goes on with one ball used.
TEST(BayScenario, AHomeRunIntoTheTankerStopsThereWhileTheBallCameraWatchesItBurn) {
    Bay b;
    b.homeRun();
    b.engine.runSeconds(1.2);
    auto* cam = b.engine.findComponent<platform::Camera>("Ball Camera");
    EXPECT_TRUE(cam->enabled());
    // Flying low down the line, it comes in over the tanker's stern.
    b.fly({0.8f, 9, 140}, {0, 0, 45});
    SceneObject* hull = b.first("tanker");
    SceneObject* fire = b.engine.find("Bay/Anchorage/Tanker")->child("BigExplosion");
    const std::vector<SceneObject*> escorts = b.named("AlamoCorvette_Escort");
    ASSERT_EQ(escorts.size(), 2u);
    for (int i = 0; i < 90 && !b.ball->tankerFlag; ++i) b.engine.frame();
    ASSERT_TRUE(b.ball->tankerFlag);
    EXPECT_FALSE(b.ball->isGround) << "stopped in the air, not landed";
    EXPECT_FALSE(hull->activeSelf());
    EXPECT_TRUE(fire->activeSelf()) << "the ball set the tanker on fire coming in";
    EXPECT_EQ(game::GameManager::crushNum.get(), 1);
    EXPECT_EQ(b.ball->destroyNum, 1);
    const auto* body = b.ball->sceneObject().getComponent<platform::Rigidbody>();
    EXPECT_EQ(body->velocity(), Vec3{});
    EXPECT_FALSE(b.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());

    const double crushedAt = b.engine.time().time;
    const Vec3 watch = cam->transform().position();
    b.engine.runSeconds(1.5);
    EXPECT_EQ(cam->transform().position(), watch) << "the camera stays to watch it burn";
    EXPECT_TRUE(cam->enabled());
    for (SceneObject* s : escorts) EXPECT_FALSE(s->activeSelf()) << s->name() << " sunk by the wave";
    EXPECT_EQ(game::GameManager::crushNum.get(), 1) << "the sunk escorts are not counted";
    EXPECT_TRUE(b.first("Nimitz")->activeSelf()) << "the carrier lies beyond the wave";

    while (cam->enabled() && b.engine.time().time - crushedAt < 5) b.engine.frame();
    EXPECT_NEAR(b.engine.time().time - crushedAt, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(b.manager->ballNum, 4);
    EXPECT_FALSE(b.ball->tankerFlag);
    b.engine.runSeconds(0.5);
    EXPECT_NE(cam->transform().position(), watch) << "following the ball again";
}

// The bay's own list: the shore's blocks are crushed by a ball that flies into them (hidden
// themselves, fine debris, "Crush" in the log) and, all but the office towers and the wheel,
// by a landing beside them; the ships met in flight are hidden without a count.
TEST(BayScenario, ShoreBlocksAndShipsAsTheBaysRowsTakeThem) {
    struct Case {
        const char* kind;
        bool inFlight;     // counted when the flying ball meets it
        bool byLanding;    // crushed by a landing next to it
        bool hidesParent;  // the landing hides its parent
    };
    const std::vector<Case> cases = {
        {"Building_", true, false, false},
        {"Gas_station_", true, true, false},
        {"Motel_", true, true, false},
        {"Food_market_", true, true, false},
        {"School_", true, true, false},
        {"Hospital_", true, true, false},
        {"Stadium", true, true, false},
        {"Box_", true, true, true},
        {"Ferris Wheel FBX", true, false, false},
        {"AlamoCorvette_Patrol", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        {
            Bay b;
            SceneObject* target = b.first(c.kind);
            ASSERT_NE(target, nullptr);
            b.homeRun();
            b.ball->onTriggerEnter(*target->getComponent<platform::Collider>());
            EXPECT_FALSE(target->activeSelf());
            EXPECT_EQ(game::GameManager::crushNum.get(), c.inFlight ? 1 : 0);
            if (c.inFlight) {
                EXPECT_TRUE(b.engine.log().contains("Crush", "Ball"));
                EXPECT_TRUE(target->parent()->activeSelf()) << "the block itself, not what it stands in";
                const Vec3 size = target->getComponent<platform::BoxCollider>()->size();
                const int lines =
                    static_cast<int>(std::ceil(size.x / 0.1f) + std::ceil(size.y / 0.1f) + std::ceil(size.z / 0.1f));
                EXPECT_NEAR(b.activeBlocks(), std::min(lines, game::Ball::kPoolSize), 3) << "debris every 0.1";
            }
        }
        {
            Bay b;
            SceneObject* target = b.first(c.kind);
            const platform::Bounds box = target->getComponent<platform::Collider>()->bounds();
            b.homeRun();
            // Down on the ground right beside it.
            b.fly({box.center.x, 0.2f, box.min().z - 2}, {});
            b.engine.frame();
            b.ball->onTriggerEnter(*b.engine.find("Ground")->getComponent<platform::Collider>());
            SceneObject* hidden = c.hidesParent ? target->parent() : target;
            EXPECT_EQ(!hidden->activeSelf(), c.byLanding);
            // The landing names every target it counts.
            EXPECT_EQ(b.engine.log().contains(target->name(), "Ball"), c.byLanding);
        }
    }
}

// The cannons fire down the channel and their balls burst on the water short of the
// carrier's bow; the wheel turns.
TEST(BayScenario, TheCannonsFireIntoTheChannelAndTheWheelTurns) {
    Bay b;
    std::vector<platform::ObjectRef> shots, blasts;
    for (SceneObject* c : b.named("Cannon"))
        if (c->getComponent<game::Cannon>()) {
            shots.emplace_back(c->child("Round_shot"));
            blasts.emplace_back(c->child("Round_shot")->child("BigExplosion"));
        }
    ASSERT_EQ(shots.size(), 3u);
    std::set<std::size_t> burst;
    std::vector<Vec3> where(shots.size());
    SceneObject* rim = b.first("Ferris Wheel FBX")->child("Wheel");
    const std::int64_t frame0 = b.engine.time().frameCount;
    const double angle0 = rim->transform().localEulerAngles().z;
    for (int i = 0; i < 60 * 12; ++i) {
        b.engine.frame();
        for (std::size_t k = 0; k < shots.size(); ++k)
            if (blasts[k] && blasts[k]->activeSelf() && !burst.count(k)) {
                burst.insert(k);
                where[k] = shots[k]->transform().position();
            }
    }
    EXPECT_EQ(burst.size(), shots.size()) << "every cannon fired once at least, and its ball burst";
    const float bow = b.first("Nimitz")->getComponent<platform::Collider>()->bounds().min().z;
    for (const Vec3& p : where) {
        EXPECT_NEAR(p.y, 0.6f, 0.3f) << "on the water";
        EXPECT_GT(p.z, 40);
        EXPECT_LT(p.z, bow - 2);
        EXPECT_LT(std::fabs(p.x), 30) << "in the channel";
    }
    const double turned = 0.3 * static_cast<double>(b.engine.time().frameCount - frame0);
    EXPECT_NEAR(rim->transform().localEulerAngles().z, std::fmod(angle0 + turned, 360.0), 0.01);
}

// The bot plays the bay to its result, the same stage every time; at the sweet window every
// ball is a home run down the channel and most of them come down among the barges.
TEST(BayScenario, AutoplayedPlaysReachTheResultWithTheSameTargetsEveryTime) {
    int targets = -1;
    for (unsigned seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        Bay b(seed);
        b.manager->limitTime = game::GameManager::kLimitTime;
        game::AutoPlayer::attach(b.engine, {.window = "sweet", .power = 1.0f});
        for (int i = 0; i < 60 * 170 && b.engine.activeSceneName() == "MainScene2"; ++i) b.engine.frame();
        EXPECT_EQ(b.engine.activeSceneName(), "ResultScene");
        EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
        if (targets >= 0) {
            EXPECT_EQ(game::GameManager::targetNum.get(), targets);
        }
        targets = game::GameManager::targetNum;
        EXPECT_GE(game::GameManager::crushNum.get() * 100, game::GameManager::targetNum.get() * 2)
            << "a real share of the bay at the sweet window";
    }
}
