// The targets that act on their own in the bay: the shock wave that sinks ships, the tanker's
// fire, the bomb that bursts where it lands, the cannon's cycle and the turning wheel, each on
// a small fixture of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/GameManager.h"
#include "game/targets/Bomb.h"
#include "game/targets/Cannon.h"
#include "game/targets/Tanker.h"
#include "game/targets/Wave.h"
#include "game/targets/Wheel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"

using platform::Engine;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Vec3;

namespace {

std::unique_ptr<Engine> physicsEngine() {
    return platform::EngineSetup::headless().with(platform::Systems::Physics).build();
}

// A still box standing for a ship, a building, the ground.
SceneObject* still(Engine& e, const std::string& name, Vec3 at, Vec3 size) {
    SceneObject* o = e.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<platform::BoxCollider>(size);
    return o;
}

// An effect that does nothing but stay, to be counted where it was made.
void registerMarker(Engine& e, const char* name) {
    e.registerPrefab(name, [name](Engine& en) { return en.createObject(name); });
}

std::vector<SceneObject*> clonesOf(Engine& e, const std::string& name) {
    std::vector<SceneObject*> found;
    e.forEachObject([&](SceneObject* o) {
        if (o->name() == name + "(Clone)") found.push_back(o);
    });
    return found;
}

}  // namespace

// A wave touches nothing in its first second; from then on its first contact sinks every ship
// within its collider's radius at once (an "Exploson10" where each one was), leaves everything
// else, counts nothing, and the wave is gone 4 s after it started.
TEST(Wave, SinksTheShipsWithinItsRadiusOnceItsFirstSecondIsOver) {
    platform::StaticFields::resetAll();
    auto e = physicsEngine();
    registerMarker(*e, "Exploson10");
    e->runFrames(30);  // a wave comes in the middle of a play
    SceneObject* carrier = still(*e, "Nimitz", {6, 0, 0}, {4, 4, 20});
    SceneObject* corvette = still(*e, "AlamoCorvette_2", {0, 0, 11}, {3, 3, 6});
    SceneObject* farShip = still(*e, "AlamoCorvette_far", {0, 0, 30}, {3, 3, 6});
    SceneObject* barge = still(*e, "Box_1_1", {-4, 0, 0}, {2, 2, 2});

    SceneObject* waveObj = e->createObject("Wave");
    auto* col = waveObj->addComponent<platform::SphereCollider>(10.0f);
    col->setTrigger(true);
    col->setEnabled(false);
    auto* rb = waveObj->addComponent<platform::Rigidbody>();
    rb->setKinematic(true);
    waveObj->addComponent<game::Wave>();
    ObjectRef wave(waveObj);
    e->frame();
    const double started = e->time().time;

    while (e->time().time - started < 0.95) e->frame();
    EXPECT_TRUE(carrier->activeSelf() && corvette->activeSelf()) << "nothing sinks in the first second";
    EXPECT_TRUE(clonesOf(*e, "Exploson10").empty());

    e->runSeconds(0.15);
    EXPECT_FALSE(carrier->activeSelf());
    EXPECT_FALSE(corvette->activeSelf());
    EXPECT_TRUE(farShip->activeSelf()) << "beyond the radius";
    EXPECT_TRUE(barge->activeSelf()) << "only ships go down";
    const auto blasts = clonesOf(*e, "Exploson10");
    ASSERT_EQ(blasts.size(), 2u);
    for (const Vec3 ship : {Vec3{6, 0, 0}, Vec3{0, 0, 11}}) {
        bool at = false;
        for (SceneObject* b : blasts) at |= Vec3::distance(b->transform().position(), ship) < 1e-3f;
        EXPECT_TRUE(at) << "an explosion where each ship was";
    }
    EXPECT_EQ(game::GameManager::crushNum.get(), 0) << "the sunk ships are not counted";

    while (wave && e->time().time - started < 4.5) e->frame();
    EXPECT_FALSE(wave);
    EXPECT_NEAR(e->time().time - started, game::Wave::kLifetime, 1.0 / 60 + 1e-6);
}

// The tanker's fire shows when a ball (a trigger volume named "...Sphere...") enters the
// tanker; anything else that comes in leaves it dark.
TEST(Tanker, ABallSetsOffItsFireAndNothingElseDoes) {
    struct Case {
        const char* name;
        bool trigger;
        bool fire;
    };
    for (const Case& c : {Case{"Sphere", true, true}, Case{"Robot/Sphere", true, true},
                          Case{"Round_shot", false, false}, Case{"Cube", false, false}}) {
        SCOPED_TRACE(c.name);
        auto e = physicsEngine();
        SceneObject* tanker = still(*e, "tanker", {0, 0, 20}, {6, 6, 30});
        tanker->addComponent<game::Tanker>();
        SceneObject* fire = e->createObject("BigExplosion", tanker);
        fire->setActive(false);

        SceneObject* visitor = e->createObject(c.name);
        visitor->transform().setPosition({0, 0, -10});
        auto* shape = visitor->addComponent<platform::SphereCollider>(0.5f);
        shape->setTrigger(c.trigger);
        auto* body = visitor->addComponent<platform::Rigidbody>();
        body->setUseGravity(false);
        e->frame();
        body->setVelocity({0, 0, 20});
        e->runSeconds(1.0);
        EXPECT_EQ(fire->activeSelf(), c.fire);
        EXPECT_TRUE(tanker->activeSelf()) << "the tanker stays; hiding it is the ball's";
    }
}

// A falling bomb bursts on the ground or a plane (names matched exactly) and on houses and
// churches (names contained): its explosion child shows, its mesh goes, and it stays still and
// weightless where it hit. Anything else it only bounces off.
TEST(Bomb, BurstsWhereItLandsOnTheGroundOrAHouseOnly) {
    struct Case {
        const char* lands;
        bool bursts;
    };
    const std::vector<Case> cases = {{"Ground", true},       {"Plane", true},       {"old civilian house", true},
                                     {"church_tower", true}, {"Ground (1)", false}, {"Planet", false},
                                     {"Nimitz", false},      {"Box_3_1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lands);
        auto e = physicsEngine();
        still(*e, c.lands, {0, -0.5f, 0}, {20, 1, 20});
        SceneObject* bomb = e->createObject("Bomb");
        bomb->transform().setPosition({0, 4, 0});
        bomb->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere);
        bomb->addComponent<platform::SphereCollider>(0.5f);
        auto* body = bomb->addComponent<platform::Rigidbody>();
        SceneObject* blast = e->createObject("BigExplosion", bomb);
        blast->setActive(false);
        bomb->addComponent<game::Bomb>();
        e->runSeconds(1.5);
        EXPECT_EQ(blast->activeSelf(), c.bursts);
        EXPECT_EQ(bomb->getComponent<platform::MeshRenderer>()->enabled(), !c.bursts);
        EXPECT_EQ(body->useGravity(), !c.bursts);
        if (!c.bursts) continue;
        // Stopped where it hit: no bounce, no fall; what is left is the solver lifting it out
        // of the few hundredths it sank into the ground in the step it landed.
        EXPECT_LT(body->velocity().magnitude(), 0.5f);
        const Vec3 rest = bomb->transform().position();
        e->runSeconds(1.0);
        EXPECT_LT(Vec3::distance(bomb->transform().position(), rest), 0.5f) << "it stays where it hit";

        // Thrown up again and down again: it bursts again.
        blast->setActive(false);
        bomb->getComponent<platform::MeshRenderer>()->setEnabled(true);
        body->setUseGravity(true);
        body->setVelocity({0, 6, 0});
        e->runSeconds(2.0);
        EXPECT_TRUE(blast->activeSelf()) << "every landing repeats the burst";
        EXPECT_FALSE(bomb->getComponent<platform::MeshRenderer>()->enabled());
    }
}

namespace {

// A cannon with its flash and its ball, as the bay builds them.
struct Gun {
    SceneObject* obj;
    game::Cannon* cannon;
    SceneObject* flash;
    SceneObject* shot;
    platform::Rigidbody* body;
};

Gun gun(Engine& e, Vec3 at, float mass) {
    SceneObject* o = e.createObject("Cannon");
    o->transform().setPosition(at);
    SceneObject* flash = e.createObject("SmallExplosion", o);
    flash->transform().setLocalPosition({0, 2, 1});
    flash->setActive(false);
    SceneObject* shot = e.createObject("Round_shot", o);
    shot->transform().setLocalPosition({0, 2, 1});
    shot->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere)->setEnabled(false);
    shot->addComponent<platform::SphereCollider>(0.3f);
    auto* body = shot->addComponent<platform::Rigidbody>();
    body->setMass(mass);
    body->setUseGravity(false);
    return {o, o->addComponent<game::Cannon>(), flash, shot, body};
}

}  // namespace

// The cycle: the first shot when the random start value has run up to 7 s, then every 7 s;
// each shot shows the flash (hidden 2 s later), draws the ball and sends it from the muzzle
// with a push of (0, 800, 800) on top of whatever velocity it had. Two cannons whose start
// values differ by 1.6 s fire 1.6 s apart on every cycle.
TEST(Cannon, FiresEverySevenSecondsFromItsRandomStart) {
    auto e = physicsEngine();
    Gun a = gun(*e, {0, 0, 0}, 1.0f);
    Gun b = gun(*e, {10, 0, 0}, 1.0f);
    e->frame();
    for (const Gun* g : {&a, &b}) {
        EXPECT_GE(g->cannon->time, 0.0f);
        EXPECT_LE(g->cannon->time, game::Cannon::kStartSpread + e->deltaTime()) << "drawn, then one frame run";
    }
    a.cannon->time = 0.3f;
    b.cannon->time = 1.9f;
    const Vec3 muzzle = a.flash->transform().position();
    EXPECT_EQ(a.cannon->startPos, muzzle);
    // The ball drifts before the first shot: the push adds to its velocity.
    a.body->setVelocity({3, 0, 0});

    std::vector<double> shotsA, shotsB;
    bool flashA = false, flashB = false;
    const double t0 = e->time().time;
    double hiddenAfter = -1;
    Vec3 before{}, after{};
    while (e->time().time - t0 < 21) {
        const Vec3 previous = a.body->velocity();
        e->frame();
        const double now = e->time().time - t0;
        if (a.flash->activeSelf() && !flashA) {
            shotsA.push_back(now);
            if (shotsA.size() == 1) {
                before = previous;
                EXPECT_TRUE(a.shot->getComponent<platform::MeshRenderer>()->enabled());
                EXPECT_TRUE(a.body->useGravity());
                EXPECT_LT(Vec3::distance(a.shot->transform().position(), muzzle), 1e-4f) << "sent from the muzzle";
            }
        }
        // The push acts in the first physics step after the shot.
        if (shotsA.size() == 1 && after.z == 0 && a.body->velocity().z > before.z + 1) after = a.body->velocity();
        if (!a.flash->activeSelf() && flashA && hiddenAfter < 0) hiddenAfter = now - shotsA.back();
        if (b.flash->activeSelf() && !flashB) shotsB.push_back(now);
        flashA = a.flash->activeSelf();
        flashB = b.flash->activeSelf();
    }
    // 800 x 0.02 / 1 = 16 up and forward, on top of the drift it had (less a step of gravity).
    EXPECT_GT(before.x, 0.5f);
    EXPECT_NEAR(after.x, before.x, 0.05f);
    EXPECT_NEAR(after.z - before.z, 16, 1e-3f);
    EXPECT_NEAR(after.y - before.y, 16 - 9.81f * 0.02f, 0.05f);
    ASSERT_EQ(shotsA.size(), 3u);
    ASSERT_EQ(shotsB.size(), 3u);
    EXPECT_NEAR(shotsA[0], 7 - 0.3, 1.0 / 60 + 1e-6);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(shotsA[i] - shotsB[i], 1.6, 1.0 / 60 + 1e-6) << "shot " << i;
        if (i) {
            EXPECT_NEAR(shotsA[i] - shotsA[i - 1], game::Cannon::kCycle, 1.0 / 60 + 1e-6);
        }
    }
    EXPECT_NEAR(hiddenAfter, game::Cannon::kFlashTime, 1.0 / 60 + 1e-6);
}

// The wheel turns 0.3 degrees every frame about its own z axis, however long a frame is.
TEST(Wheel, TurnsThreeTenthsOfADegreeAFrameAboutItsOwnAxis) {
    for (double frame : {1.0 / 60, 1.0 / 30, 1.0 / 120}) {
        SCOPED_TRACE(frame);
        Engine::Config config;
        config.frameTime = frame;
        Engine e(config);
        SceneObject* frameObj = e.createObject("Ferris Wheel FBX");
        frameObj->transform().setEulerAngles({0, 90, 0});  // it faces +x: its own z is world x
        SceneObject* rim = e.createObject("Wheel", frameObj);
        rim->addComponent<game::Wheel>();
        e.runFrames(100);
        EXPECT_NEAR(rim->transform().localEulerAngles().z, 30, 1e-3f);
        // Its own axis stays the world's x: a point on the rim's x axis turns in the y-z plane.
        const Vec3 axle = rim->transform().forward();
        EXPECT_NEAR(axle.x, 1, 1e-5f);
    }
}
