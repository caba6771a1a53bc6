// A busy stage, twice: through the engine (Engine + PhysicsWorld + components, frames of
// 1/60 s, physics steps of 0.02 s) and through bare Bullet (the same bodies, shapes and
// filters, the same number of steps, trigger enters read from the manifolds as a plain
// program would). Prints frames per second of each and the ratio of their run times; exits
// with 1 when the ratio is over its bound.
//
//   bench_physics [--frames N] [--repeat N]
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/setup/EngineSetup.h"

namespace {

using namespace platform;

constexpr int kGridX = 20, kGridZ = 15;  // 300 buildings
constexpr float kSpacing = 8.0f;
constexpr int kCubes = 400;
constexpr float kBoxMargin = 0.01f;  // what the engine gives its boxes
// Sets the step of the bare run and the step count in main. runEngine does not pass it on, so the
// two runs match only while the engine steps by the same amount.
constexpr float kStep = 0.02f;
constexpr float kBallRadius = 0.5f;

struct Building {
    Vec3 pos, size;
};
// Both runs read the same const Stage, so they start from identical poses and velocities.
struct Stage {
    std::vector<Building> buildings;
    std::vector<Vec3> cubes;
    Vec3 ballStart[2];
    Vec3 ballVelocity[2];
    float ballEndZ;
};

// Deterministic layout: a grid of buildings of varying height, a heap of cubes dropped beside it.
Stage makeStage() {
    Stage s;
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence repeats exactly. Buildings and
        // cubes draw from this one sequence: an extra call anywhere shifts every value after it.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, which keeps the result at 0 or above and strictly
        // below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int x = 0; x < kGridX; ++x)
        for (int z = 0; z < kGridZ; ++z) {
            // Heights run from 6 up to just under 30. Placing the centre at h / 2 puts the base at
            // y = 0, the top of the ground box.
            float h = 6.0f + 24.0f * rnd();
            s.buildings.push_back(
                {{(static_cast<float>(x) - kGridX / 2.0f) * kSpacing, h / 2, 20.0f + static_cast<float>(z) * kSpacing},
                 {4, h, 4}});
        }
    // 8 × 5 columns, 10 high, a little apart and jittered so the heap settles unevenly.
    for (int i = 0; i < kCubes; ++i) {
        // 40 columns to a layer: i = 57 gives col 17, layer 1, so grid place (1, 2) and, before
        // jitter, x = -108.95, y = 1.9, z = 32.1.
        int col = i % 40, layer = i / 40;
        float x = -110.0f + static_cast<float>(col % 8) * 1.05f + 0.2f * rnd();
        float z = 30.0f + static_cast<float>(col / 8) * 1.05f + 0.2f * rnd();
        s.cubes.push_back({x, 0.6f + static_cast<float>(layer) * 1.3f + 0.5f * rnd(), z});
    }
    // At y = 5 this ball stays below the lowest building top (6). It covers the 140 units to
    // ballEndZ in about 4.7 s, drifting from x = -70 to about -51, while the other goes from 60 to
    // about 43, so the two never meet.
    s.ballStart[0] = {-70, 5, 10};
    s.ballVelocity[0] = {4, 0, 30};
    s.ballStart[1] = {60, 8, 10};
    s.ballVelocity[1] = {-3, 0.5f, 25};
    // Gives 150, beyond the last row, whose centres are at z = 132, so a ball has left the grid
    // before it is sent back.
    s.ballEndZ = 20.0f + kGridZ * kSpacing + 10.0f;
    return s;
}

// Only the seconds enter the ratio; the other fields show whether the two worlds behaved alike.
struct Result {
    double seconds = 0;
    long triggers = 0;
    int sleeping = 0;
    double meanCubeY = 0;
};

// --- Through the engine ------------------------------------------------------------------

struct CountTriggers : Behaviour {
    // Must be set before the first trigger enter, which dereferences it unchecked.
    long* count = nullptr;
    void onTriggerEnter(Collider&) override { ++*count; }
};

// The stage's layers, set as scenes/StageLayers sets them: debris never meets the balls.
constexpr int kDebrisLayer = 8;
// runBare expresses the same rule through its group and mask bits, so a change here needs one
// there.
constexpr int kBallLayer = 9;

// Builds the whole stage first and starts the clock just before the frame loop, so set-up is not
// timed.
Result runEngine(const Stage& s, long frames) {
    Result r;
    auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    Engine& engine = *owned;
    engine.system<PhysicsWorld>()->setLayerCollision(kDebrisLayer, kBallLayer, false);
    auto box = [&](const char* name, Vec3 pos, Vec3 size, int layer) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        o->addComponent<BoxCollider>(size);
        return o;
    };
    box("Ground", {0, -0.5f, 0}, {400, 1, 400}, PhysicsWorld::kDefaultLayer);
    for (const Building& b : s.buildings) box("building", b.pos, b.size, PhysicsWorld::kDefaultLayer);
    std::vector<SceneObject*> cubes;
    for (Vec3 p : s.cubes) {
        // The Rigidbody is what sets a cube apart from the ground and buildings, which get a
        // collider alone and correspond to the mass 0 bodies of runBare.
        SceneObject* c = box("Cube(Clone)", p, {1, 1, 1}, kDebrisLayer);
        c->addComponent<Rigidbody>();
        cubes.push_back(c);
    }
    SceneObject* balls[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject* b = engine.createObject("Sphere");
        b->setLayer(kBallLayer);
        b->transform().setPosition(s.ballStart[i]);
        b->addComponent<SphereCollider>(kBallRadius)->setTrigger(true);
        auto* rb = b->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setVelocity(s.ballVelocity[i]);
        // r is declared before the engine's owner and so is destroyed after it, which keeps this
        // pointer valid for the component's whole life.
        b->addComponent<CountTriggers>()->count = &r.triggers;
        balls[i] = b;
    }

    auto t0 = std::chrono::steady_clock::now();
    for (long f = 0; f < frames; ++f) {
        engine.frame();
        // The velocity is left alone, so a ball that is put back flies its course again. This
        // check runs once a frame, the one in runBare once a step.
        for (int i = 0; i < 2; ++i)
            if (balls[i]->transform().position().z > s.ballEndZ) balls[i]->transform().setPosition(s.ballStart[i]);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (SceneObject* c : cubes) {
        r.meanCubeY += c->transform().position().y / kCubes;
        if (c->getComponent<Rigidbody>()->isSleeping()) ++r.sleeping;
    }
    return r;
}

// --- Bare Bullet ---------------------------------------------------------------------------

Result runBare(const Stage& s, long steps) {
    Result r;
    // One bit per group. Bullet's default filter pairs two bodies only if each one's mask contains
    // the other's group, so static boxes are never tested against each other.
    enum : int { kStatic = 1 << 0, kDebris = 1 << 1, kBall = 1 << 2 };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above, which therefore have to be declared
    // before it and outlive it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // the engine's setting, so both do the same work

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Takes ownership of the shape. Bodies point to their shape and motion state, and the vectors
    // are declared so that bodies are destroyed first.
    auto add = [&](btCollisionShape* shape, btVector3 pos, float mass, int group, int mask) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        // Mass 0 means static to Bullet, and such a body keeps zero inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), pos)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
        btRigidBody* b = bodies.back().get();
        // Zero linear damping lets the balls hold their launch speed; only spin is damped.
        b->setDamping(0, 0.05f);
        world.addRigidBody(b, group, mask);
        return b;
    };
    auto boxShape = [](btVector3 half) {
        // Bullet takes half extents, so the 400 x 1 x 400 ground is passed as 200, 0.5, 200.
        // Setting the margin afterwards leaves the outer size unchanged.
        auto* b = new btBoxShape(half);
        b->setMargin(kBoxMargin);
        return b;
    };
    add(boxShape({200, 0.5f, 200}), {0, -0.5f, 0}, 0, kStatic, kDebris | kBall);
    for (const Building& b : s.buildings)
        add(boxShape({b.size.x / 2, b.size.y / 2, b.size.z / 2}), {b.pos.x, b.pos.y, b.pos.z}, 0, kStatic,
            kDebris | kBall);
    std::vector<btRigidBody*> cubes;
    for (Vec3 p : s.cubes)
        cubes.push_back(add(boxShape({0.5f, 0.5f, 0.5f}), {p.x, p.y, p.z}, 1, kDebris, kStatic | kDebris));
    btRigidBody* balls[2];
    for (int i = 0; i < 2; ++i) {
        Vec3 p = s.ballStart[i];
        balls[i] = add(new btSphereShape(kBallRadius), {p.x, p.y, p.z}, 1, kBall, kStatic | kBall);
        // Contacts are still generated but the solver does not act on them: the ball passes
        // through buildings while its manifolds can be read as trigger overlaps.
        balls[i]->setCollisionFlags(balls[i]->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        balls[i]->setActivationState(DISABLE_DEACTIVATION);
        // Has to follow addRigidBody, which gives a body the world's gravity. The flag below stops
        // the world from setting it again.
        balls[i]->setGravity(btVector3(0, 0, 0));
        balls[i]->setFlags(balls[i]->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        Vec3 v = s.ballVelocity[i];
        balls[i]->setLinearVelocity({v.x, v.y, v.z});
    }

    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<Pair> previous, current;
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
        // With zero substeps allowed, Bullet advances by exactly the time given, without
        // accumulating or interpolating, so one call is one step.
        world.stepSimulation(kStep, 0, kStep);
        current.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* a = man->getBody0();
            const btCollisionObject* b = man->getBody1();
            bool ballA = a == balls[0] || a == balls[1], ballB = b == balls[0] || b == balls[1];
            if (!ballA && !ballB) continue;
            bool touching = false;
            // A manifold may exist for bodies that are merely close, with no points or with points
            // at a positive distance. Only a negative distance, real penetration, counts as
            // touching.
            for (int p = 0; p < man->getNumContacts() && !touching; ++p)
                touching = man->getContactPoint(p).getDistance() < 0;
            // The ball goes first, so a ball and building give the same key whichever order the
            // manifold lists them in.
            if (touching) current.push_back(ballA ? Pair{a, b} : Pair{b, a});
        }
        // Sorting serves the binary search of the next step, when this list has become previous. A
        // pair counts when it is new: with (ball, A) before and (ball, A), (ball, B) now, triggers
        // rises by one.
        std::sort(current.begin(), current.end());
        for (const Pair& p : current)
            if (!std::binary_search(previous.begin(), previous.end(), p)) ++r.triggers;
        previous.swap(current);
        for (int b = 0; b < 2; ++b)
            if (balls[b]->getWorldTransform().getOrigin().z() > s.ballEndZ) {
                Vec3 p = s.ballStart[b];
                btTransform t(btQuaternion::getIdentity(), {p.x, p.y, p.z});
                // This call alone changes neither the interpolation pose nor the broadphase box,
                // hence the two calls after it. The velocity stays as it was.
                balls[b]->setWorldTransform(t);
                balls[b]->setInterpolationWorldTransform(t);
                world.updateSingleAabb(balls[b]);
            }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (btRigidBody* c : cubes) {
        r.meanCubeY += c->getWorldTransform().getOrigin().y() / kCubes;
        // A body that merely wants to deactivate still counts as active here.
        if (!c->isActive()) ++r.sleeping;
    }
    // The vectors are destroyed before the world, whose destructor still visits the bodies it
    // holds, so they must be taken out first.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 10800;
    int repeat = 3;
    // Arguments are read in pairs: an unknown pair is skipped, a last name without a value is
    // ignored, and a value that is not a number becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1L, std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--repeat"))
            repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    // The same physics steps the engine runs for that many frames of 1/60 s.
    long steps = 0;
    {
        // Replays a frame accumulator: six frames of 1/60 s give 0, 1, 1, 1, 1, 1 steps, so 10800
        // frames make 9000. The 1e-9 keeps rounding from pushing a step that is just due into the
        // next frame.
        double acc = 0;
        for (long f = 0; f < frames; ++f)
            for (acc += 1.0 / 60.0; acc + 1e-9 >= kStep; acc -= kStep) ++steps;
    }
    Stage stage = makeStage();
    std::printf("stage: %zu static boxes, 2 trigger balls, %d debris cubes; %ld frames, %ld steps of %.2f s\n",
                stage.buildings.size() + 1, kCubes, frames, steps, kStep);

    Result bestEngine, bestBare;
    bestEngine.seconds = bestBare.seconds = 1e30;
    // Engine and bare runs alternate, so a slow spell of the machine tends to touch both. The
    // shortest run of each is kept, with the counts that belong to it.
    for (int i = 0; i < repeat; ++i) {
        Result e = runEngine(stage, frames);
        Result b = runBare(stage, steps);
        std::printf("run %d: engine %.3f s, bare %.3f s\n", i + 1, e.seconds, b.seconds);
        if (e.seconds < bestEngine.seconds) bestEngine = e;
        if (b.seconds < bestBare.seconds) bestBare = b;
    }
    auto report = [&](const char* name, const Result& r) {
        // The bare run is also divided by frames, not steps, so both rates have the same unit.
        std::printf("%-7s %.3f s  %.0f frames/s  trigger enters %ld  cubes asleep %d/%d  mean cube y %.3f\n", name,
                    r.seconds, static_cast<double>(frames) / r.seconds, r.triggers, r.sleeping, kCubes, r.meanCubeY);
    };
    report("engine", bestEngine);
    report("bare", bestBare);
    // The engine's own work around the step (poses in and out, the enters read from the
    // manifolds) is to stay within 5 % of the step itself.
    constexpr double kBound = 1.05;
    // Times of 2.08 s and 2.00 s give 1.04 and exit code 0; 2.20 s gives 1.10 and exit code 1.
    // Differing trigger counts print a warning but leave the exit code alone.
    const double ratio = bestEngine.seconds / bestBare.seconds;
    std::printf("ratio engine / bare Bullet (time): %.3f (target at most %.2f)\n", ratio, kBound);
    if (bestEngine.triggers != bestBare.triggers) std::printf("warning: the two worlds saw different trigger enters\n");
    return ratio <= kBound ? 0 : 1;
}
