// The moving and turning targets of the fleet and invader stages, each on a small fixture: the
// fighter "zero", the falling bomb, the laser's cycle, the fleets and fighters that fly past
// and start over, and the turning scenery (per second, or per frame whatever the frame time).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/targets/Engine.h"
#include "game/targets/Fighters.h"
#include "game/targets/Raser.h"
#include "game/targets/RotateBoss.h"
#include "game/targets/RotateEarth.h"
#include "game/targets/Spaceships.h"
#include "game/targets/StageRotate.h"
#include "game/targets/ZeroBomb.h"
#include "game/targets/Zerosen.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

using platform::ObjectRef;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

int countNamed(platform::Engine& e, const std::string& name) {
    int n = 0;
    e.forEachObject([&](SceneObject* o) { n += o->name() == name; });
    return n;
}

// An engine with physics and the game's resources ("Kaku" among them).
std::unique_ptr<platform::Engine> physicsEngine() {
    auto e = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    scenes::registerAll(*e);
    return e;
}

}  // namespace

TEST(Zerosen, FliesStraightOnAlongItsOwnForwardAndIsGoneFiveSecondsAfterItStarts) {
    platform::Engine engine;
    engine.runFrames(20);  // sent off in the middle of a play
    SceneObject* plane = engine.createObject("zero(Clone)");
    plane->transform().setPosition({1, 30, 80});
    plane->transform().setRotation(Quat::euler(0, 90, 0));  // its forward is +x
    plane->addComponent<game::Zerosen>();
    ObjectRef ref(plane);
    engine.frame();
    const Vec3 first = plane->transform().position();
    const double started = engine.time().time;
    engine.runFrames(60);
    expectNear(plane->transform().position(), first + Vec3{30, 0, 0}, 1e-2f, "30 units in a second, nose first");
    while (ref && engine.time().time < started + 6) engine.frame();
    EXPECT_FALSE(ref);
    EXPECT_NEAR(engine.time().time - started, game::Zerosen::kLifetime, 1.0 / 60 + 1e-6);
}

// A bomb dropped onto a still box of the given name: what is left after the impact.
TEST(ZeroBomb, ExplodesOnShipsAndTheGroundOnlyAndPointsWhereItFalls) {
    struct Case {
        const char* target;
        bool explodes;
    };
    for (const Case& c :
         {Case{"Nimitz_2", true}, Case{"AlamoCorvette_11", true}, Case{"Ground", true}, Case{"GroundSwell", true},
          Case{"fighter_005339_1", false}, Case{"Cube(Clone)", false}, Case{"nimitz", false}}) {
        SCOPED_TRACE(c.target);
        auto owned = physicsEngine();
        platform::Engine& e = *owned;
        SceneObject* target = e.createObject(c.target);
        target->addComponent<platform::BoxCollider>(Vec3{20, 2, 20});
        SceneObject* bomb = e.createObject("ZeroBomb");
        bomb->transform().setPosition({0, 12, 0});
        bomb->addComponent<platform::SphereCollider>(0.3f);
        auto* rb = bomb->addComponent<platform::Rigidbody>();
        rb->setMass(5);
        rb->setVelocity({4, 0, 0});  // dropped from a plane flying along +x
        bomb->addComponent<game::ZeroBomb>();
        ObjectRef ref(bomb);

        e.runFrames(30);
        ASSERT_TRUE(ref) << "still falling";
        const Vec3 v = rb->velocity().normalized();
        expectNear(bomb->transform().forward(), v, 1e-3f, "nose along its velocity");
        EXPECT_LT(v.y, -0.5f);
        EXPECT_GT(v.x, 0.1f);
        EXPECT_EQ(countNamed(e, "Kaku(Clone)"), 0);

        Vec3 last = bomb->transform().position();
        for (int i = 0; i < 120 && ref; ++i) {
            last = bomb->transform().position();
            e.frame();
        }
        if (c.explodes) {
            EXPECT_FALSE(ref) << "gone at its impact";
            ASSERT_EQ(countNamed(e, "Kaku(Clone)"), 1) << "one blast";
            SceneObject* blast = nullptr;
            e.forEachObject([&](SceneObject* o) {
                if (o->name() == "Kaku(Clone)") blast = o;
            });
            EXPECT_NEAR(blast->transform().position().y, last.y, 0.5f) << "where the bomb struck";
            EXPECT_LT(blast->transform().position().y, 2.5f);
            EXPECT_EQ(blast->transform().rotation(), Quat::identity());
        } else {
            EXPECT_TRUE(ref) << "a contact that is no ship and no ground leaves it be";
            EXPECT_EQ(countNamed(e, "Kaku(Clone)"), 0);
        }
    }
}

TEST(ZeroBomb, ABombAtRestKeepsItsPoseAndOneWithoutItsBlastStillGoes) {
    auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    platform::Engine& e = *owned;  // no resources: "Kaku" is missing
    SceneObject* ground = e.createObject("Ground");
    ground->addComponent<platform::BoxCollider>(Vec3{20, 2, 20});
    SceneObject* bomb = e.createObject("ZeroBomb");
    bomb->transform().setPosition({0, 3, 0});
    bomb->transform().setRotation(Quat::euler(0, 30, 0));
    bomb->addComponent<platform::SphereCollider>(0.3f);
    auto* rb = bomb->addComponent<platform::Rigidbody>();
    rb->setUseGravity(false);
    bomb->addComponent<game::ZeroBomb>();
    ObjectRef ref(bomb);
    e.runFrames(5);
    expectNear(bomb->transform().forward(), Quat::euler(0, 30, 0) * Vec3::forward(), 1e-5f, "as it was placed");
    EXPECT_TRUE(e.log().contains("'Kaku' is missing", "ZeroBomb"));
    rb->setUseGravity(true);
    for (int i = 0; i < 120 && ref; ++i) e.frame();
    EXPECT_FALSE(ref) << "it still goes at its impact";
}

namespace {

// A laser on a ship 40 units up, aiming at the batter "Humanoid" standing at (2, 0, 1).
struct Laser {
    explicit Laser(double frameTime = 1.0 / 60) : engine(platform::Engine::Config{.frameTime = frameTime}) {
        SceneObject* batter = engine.createObject("Humanoid");
        batter->transform().setPosition(kBatter);
        SceneObject* ship = engine.createObject("Cannon");
        ship->transform().setPosition(kShip);
        line = ship->addComponent<platform::LineRenderer>();
        line->setPositionCount(2);
        line->setPosition(0, kShip);
        line->setPosition(1, kShip);
        raser = ship->addComponent<game::Raser>();
    }
    bool on() const { return raser->time > game::Raser::kOffTime; }
    float length() const { return Vec3::distance(line->getPosition(0), line->getPosition(1)); }
    int pendingDest() const {
        int n = 0;
        for (const auto& c : engine.pendingCalls()) n += c.method == "Dest";
        return n;
    }

    static constexpr Vec3 kBatter{2, 0, 1};
    static constexpr Vec3 kShip{-30, 40, 120};
    platform::Engine engine;
    platform::LineRenderer* line = nullptr;
    game::Raser* raser = nullptr;
};

}  // namespace

// The whole cycle, frame by frame: off for a second, on for two while every frame asks for
// `Dest`, and every one of those requests falls due, one a frame, each setting the cycle back
// to its start: the beam stays off until the last of them and comes on a second after it.
TEST(Raser, EveryRequestOfTheBeamFallsDueAndEachStartsTheCycleOver) {
    Laser l;
    std::vector<int> onFrames, offFrames;  // first frames the beam was drawn, and not drawn
    std::vector<float> timeAtEnd(1, 0);    // the laser's time at the end of each frame
    std::vector<int> pending(1, 0);        // `Dest` requests waiting at the end of each frame
    bool was = false;
    for (int f = 1; f <= 700; ++f) {
        l.engine.frame();
        const bool drawn = l.length() > 0;
        if (drawn && !was) onFrames.push_back(f);
        if (!drawn && was) offFrames.push_back(f);
        if (drawn) {
            // This frame's request is the newest one: 2 s ahead.
            EXPECT_NEAR(l.engine.pendingCalls().back().due - l.engine.time().time, 2.0, 1e-6);
        } else {
            expectNear(l.line->getPosition(1), Laser::kShip, 1e-4f, "drawn back onto the ship");
        }
        timeAtEnd.push_back(l.raser->time);
        pending.push_back(l.pendingDest());
        was = drawn;
    }
    ASSERT_GE(onFrames.size(), 3u);
    ASSERT_GE(offFrames.size(), 2u);
    // On from the first frame whose time is past 1 s.
    EXPECT_EQ(onFrames[0], 61);
    // Drawn in 121 frames: the request of its first frame falls due 2 s (120 frames) later,
    // after that frame's own update drew it once more.
    EXPECT_EQ(offFrames[0] - onFrames[0], 121);
    EXPECT_EQ(pending[onFrames[0] + 119], 120) << "every request of the beam is kept";
    // The 120 requests left fall due one a frame and each sets the time back to 0...
    const int last = onFrames[0] + 240;
    for (int f = offFrames[0] - 1; f <= last; ++f) EXPECT_FLOAT_EQ(timeAtEnd[f], 0.0f) << "frame " << f;
    EXPECT_EQ(pending[last], 0);
    EXPECT_GT(timeAtEnd[last + 1], 0.0f) << "the last one has fallen due";
    // ...and the beam comes on a second after the last of them: 2 s on, 3 s off.
    EXPECT_EQ(onFrames[1], last + 61);
    EXPECT_EQ(offFrames[1] - onFrames[1], 121);
    EXPECT_EQ(onFrames[2] - onFrames[1], onFrames[1] - onFrames[0]) << "the same cycle over and over";
}

TEST(Raser, AimsWithinThreeUnitsOfTheBatterAtHerHeightAndSweepsPerFrame) {
    // At half the frame rate the beam still sweeps 0.05 per frame: a per-frame movement.
    for (double frameTime : {1.0 / 60, 1.0 / 30}) {
        SCOPED_TRACE(frameTime);
        Laser l(frameTime);
        std::vector<Vec3> aims;
        bool was = false;
        Vec3 previous{};
        int frames = 0;
        while (aims.size() < 12 && frames < 20000) {
            l.engine.frame();
            ++frames;
            if (!l.on()) {
                was = false;
                continue;
            }
            const Vec3 end = l.line->getPosition(1);
            expectNear(l.line->getPosition(0), Laser::kShip, 1e-4f, "point 0 at the ship");
            EXPECT_FLOAT_EQ(end.y, Laser::kBatter.y) << "at the batter's height";
            if (!was) {
                // The first frame of a beam: a fresh aim, already swept by one step.
                aims.push_back(l.raser->randomPos);
                EXPECT_FLOAT_EQ(l.raser->posX, 0.05f);
                EXPECT_FLOAT_EQ(l.raser->posZ, -0.05f);
                EXPECT_LE(std::fabs(l.raser->randomPos.x - Laser::kBatter.x), 3.0f);
                EXPECT_LE(std::fabs(l.raser->randomPos.z - Laser::kBatter.z), 3.0f);
                EXPECT_FLOAT_EQ(l.raser->randomPos.y, Laser::kBatter.y);
            } else {
                EXPECT_NEAR(end.x - previous.x, 0.05f, 1e-4f) << "per frame";
                EXPECT_NEAR(end.z - previous.z, -0.05f, 1e-4f);
            }
            previous = end;
            was = true;
        }
        ASSERT_EQ(aims.size(), 12u);
        int distinct = 0;
        for (std::size_t i = 1; i < aims.size(); ++i) distinct += Vec3::distance(aims[i], aims[i - 1]) > 1e-3f;
        EXPECT_GE(distinct, 10) << "each beam gets its own aim";
    }
}

TEST(Raser, WithoutALineRendererItSaysSoAndRunsOn) {
    platform::Engine engine;
    engine.createObject("Humanoid");
    SceneObject* ship = engine.createObject("Cannon");
    auto* raser = ship->addComponent<game::Raser>();
    engine.runFrames(100);
    EXPECT_TRUE(engine.log().contains("no line renderer", "Raser"));
    EXPECT_TRUE(raser->isInvoking("Dest")) << "its cycle goes on, undrawn";
}

// Fleets fly along their own -z and fighters along their own +x, both per second; each is
// put back at its start once past its turning point, in world axes.
TEST(FlyingPast, FleetsAndFightersStartOverPastTheirTurningPoints) {
    struct Case {
        const char* what;
        Vec3 start;
        float yaw;       // degrees about y
        Vec3 perSecond;  // world motion
        float turnBack;  // seconds until it starts over
        void (*attach)(SceneObject*);
    };
    const Case cases[] = {
        {"fleet", {5, 40, 60}, 0, {0, 0, -10}, 4.0f, [](SceneObject* o) { o->addComponent<game::Spaceships>(); }},
        // Turned a little, the fleet flies askew and still starts over by its world z.
        {"turned fleet",
         {0, 30, 50},
         30,
         {-5, 0, -8.660254f},
         30.0f / 8.660254f,
         [](SceneObject* o) { o->addComponent<game::Spaceships>(); }},
        {"fighters", {-20, 25, 70}, 0, {8, 0, 0}, 10.0f, [](SceneObject* o) { o->addComponent<game::Fighters>(); }},
        {"turned fighters",
         {30, 25, 70},
         -60,
         {4, 0, 6.928203f},
         7.5f,
         [](SceneObject* o) { o->addComponent<game::Fighters>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Engine engine;
        SceneObject* o = engine.createObject(c.what);
        o->transform().setPosition(c.start);
        o->transform().setRotation(Quat::euler(0, c.yaw, 0));
        SceneObject* ship = engine.createObject("spaceship_1", o);
        ship->transform().setLocalPosition({3, 0, 0});
        c.attach(o);
        engine.runFrames(60);
        expectNear(o->transform().position(), c.start + c.perSecond, 1e-3f, "one second of flight");
        expectNear(ship->transform().position() - o->transform().position(), o->transform().rotation() * Vec3{3, 0, 0},
                   1e-4f, "what it carries flies with it");
        // Just before and just after the turning point.
        const int turn = static_cast<int>(std::ceil(c.turnBack * 60 - 1e-3));
        engine.runFrames(turn - 61);
        EXPECT_GT(Vec3::distance(o->transform().position(), c.start), 1.0f) << "not yet";
        engine.runFrames(2);
        const float back = Vec3::distance(o->transform().position(), c.start);
        EXPECT_LT(back, 0.5f) << "put back where it started";
        engine.runFrames(60);
        expectNear(o->transform().position(), c.start + c.perSecond * (1 + back / c.perSecond.magnitude()), 0.3f,
                   "and flies the same way again");
    }
}

// Degrees turned about the object's own axis in 60 frames, at the game's 60 frames per
// second and at 30: per-second turns keep their rate, per-frame ones their step.
TEST(TurningScenery, EachTurnsAboutItsOwnAxisAtItsRate) {
    struct Case {
        const char* name;
        void (*attach)(SceneObject*);
        Vec3 axis;
        float at60, at30;  // degrees after 60 frames
    };
    auto engine = [](SceneObject* o) { o->addComponent<game::Engine>(); };
    const Case cases[] = {
        {"Stage", [](SceneObject* o) { o->addComponent<game::StageRotate>(); }, {0, 1, 0}, 30, 30},
        {"Lucrehulk", [](SceneObject* o) { o->addComponent<game::RotateBoss>(); }, {0, 0, 1}, 10, 20},
        {"Earth", [](SceneObject* o) { o->addComponent<game::RotateEarth>(); }, {0, 1, 0}, 5, 10},
        {"Core engine", engine, {0, 0, 1}, -100, -200},
        {"upper engine", engine, {0, 0, 1}, 150, 300},
        {"core engine ribs003", engine, {0, 0, 1}, 100, 200},
        {"core engine", engine, {0, 0, 1}, 0, 0},  // the name must match exactly
        {"Core engine ", engine, {0, 0, 1}, 0, 0},
        {"side engine", engine, {0, 0, 1}, 0, 0},
    };
    // A parent turned away from the world axes: the turns are about the object's own axes.
    const Quat tilt = Quat::euler(20, 40, 0);
    for (const Case& c : cases)
        for (double frameTime : {1.0 / 60, 1.0 / 30}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << 1 / frameTime << " frames a second");
            platform::Engine e(platform::Engine::Config{.frameTime = frameTime});
            SceneObject* o = e.createObject(c.name);
            o->transform().setRotation(tilt);
            o->transform().setPosition({4, 5, 6});
            c.attach(o);
            e.runFrames(60);
            const float degrees = frameTime < 0.02 ? c.at60 : c.at30;
            const Quat expected = tilt * Quat::angleAxis(degrees, c.axis);
            const Quat got = o->transform().rotation();
            EXPECT_NEAR(std::fabs(got.w * expected.w + got.x * expected.x + got.y * expected.y + got.z * expected.z),
                        1.0f, 1e-4f);
            expectNear(o->transform().position(), {4, 5, 6}, 1e-5f, "it turns in place");
        }
    EXPECT_FLOAT_EQ(game::Engine::RateFor("Core engine"), -100);
    EXPECT_FLOAT_EQ(game::Engine::RateFor("core engine"), 0);
}
