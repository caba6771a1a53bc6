// Self-removing effects, the debris block's timer and the debris line lay-out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/targets/Collapse.h"
#include "game/targets/DebrisLines.h"
#include "game/targets/DestroyFireworks.h"
#include "game/targets/Explosion.h"
#include "game/targets/Explosion9.h"
#include "game/targets/Kaku.h"
#include "game/targets/ShotExplosion.h"
#include "game/targets/SuperExplosion.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/StageLayers.h"

using platform::Engine;
using platform::ObjectRef;
using platform::SceneObject;
using platform::Vec3;

namespace {

// One row of the lifetime table. The attach functions are generic lambdas, so inside them o has a
// dependent type and the call must be written "o->template addComponent".
struct EffectCase {
    const char* name;
    std::function<void(platform::SceneObject*)> attach;
    double lifetime;  // seconds after the effect's first frame
};

// Runs until the handle dies; returns the game time of the frame in which it left.
double timeOfRemoval(Engine& engine, const ObjectRef& ref, int maxFrames = 1000) {
    // The handle turns false once its object is destroyed, so the loop stops in that very frame
    // and the clock still reads its time. The default 1000 frames are over 16 s at 60 a second,
    // well past the longest lifetime of 5 s.
    for (int i = 0; i < maxFrames && ref; ++i) engine.frame();
    // -1 means the object outlived the frame limit; callers must test for it before doing
    // arithmetic with the result.
    return ref ? -1 : engine.time().time;
}

}  // namespace

TEST(Effects, RemoveThemselvesAfterTheirLifetime) {
    const std::vector<EffectCase> cases = {
        {"Explosion", [](auto* o) { o->template addComponent<game::Explosion>(); }, 1.0},
        {"Explosion9", [](auto* o) { o->template addComponent<game::Explosion9>(); }, 4.0},
        {"SuperExplosion", [](auto* o) { o->template addComponent<game::SuperExplosion>(); }, 2.0},
        {"DestroyFireworks", [](auto* o) { o->template addComponent<game::DestroyFireworks>(); }, 2.0},
        {"Kaku", [](auto* o) { o->template addComponent<game::Kaku>(); }, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.runFrames(30);  // effects are created in the middle of a play
        auto* fx = engine.createObject(c.name);
        auto* child = engine.createObject("spark", fx);
        c.attach(fx);
        // The raw pointers dangle after the removal, so both objects are followed through handles
        // from here on.
        ObjectRef ref(fx), childRef(child);
        // The lifetime counts from the effect's first frame, not from its creation, so that frame
        // is run before the start time is read.
        engine.frame();
        const double first = engine.time().time;
        const double gone = timeOfRemoval(engine, ref);
        ASSERT_GT(gone, 0) << "never removed";
        // Together with the next check this makes the window one-sided: removal may come up to a
        // frame late but not early. A 2 s effect must go between 2.0 and about 2.017 s; the 1e-6
        // absorbs rounding in the clock.
        EXPECT_NEAR(gone - first, c.lifetime, 1.0 / 60 + 1e-6);
        EXPECT_GE(gone - first, c.lifetime - 1e-6);
        EXPECT_FALSE(childRef) << "children go with their effect";
    }
}

TEST(Effects, TwoCopiesKeepTheirOwnTimers) {
    Engine engine;
    auto* a = engine.createObject("a");
    a->addComponent<game::SuperExplosion>();
    ObjectRef ra(a);
    engine.runFrames(30);
    auto* b = engine.createObject("b");
    b->addComponent<game::SuperExplosion>();
    ObjectRef rb(b);
    engine.runFrames(100);  // 130 frames: a (first frame 1) is gone at 2 s, b not yet
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);
    // b has its first frame at 31, so its 2 s end near frame 151; these 30 frames bring the count
    // to 160.
    engine.runFrames(30);
    EXPECT_FALSE(rb);
}

TEST(Effects, ShotExplosionHidesOneSecondAfterEachShowing) {
    Engine engine;
    auto* fx = engine.createObject("ShotFx");
    fx->addComponent<game::ShotExplosion>();
    // The first showing starts in frame 1 and its second ends in frame 61, so the checks at 59 and
    // 61 frames stand on either side of it.
    engine.runFrames(59);
    EXPECT_TRUE(fx->activeSelf());
    engine.runFrames(2);
    EXPECT_FALSE(fx->activeSelf()) << "hidden, not removed, a second after its first frame";
    engine.runFrames(10);
    fx->setActive(true);  // the owner shows it for the next shot
    // The count starts afresh with the first frame after the showing: 59 frames are still short of
    // a second, 61 complete it.
    engine.runFrames(59);
    EXPECT_TRUE(fx->activeSelf()) << "an earlier showing's request must not cut this one short";
    engine.runFrames(2);
    EXPECT_FALSE(fx->activeSelf());
}

TEST(Collapse, BlockHidesThreeToFiveSecondsAfterEachActivation) {
    Engine engine;
    std::vector<platform::SceneObject*> blocks;
    // The delay differs from block to block, so forty of them sample the range from 3 to 5 s. The
    // second round shows that a block which has already hidden gets a new delay when shown again.
    for (int i = 0; i < 40; ++i) {
        auto* b = engine.createObject("Cube(Clone)");
        b->addComponent<game::Collapse>();
        // Switched off before a frame has run, so no delay is under way when the first round
        // begins.
        b->setActive(false);
        blocks.push_back(b);
    }
    engine.runFrames(10);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (auto* b : blocks) b->setActive(true);
        // This is the time of the last frame before the blocks run. Their own first frame comes
        // one later and hiding falls on a whole frame, hence the two extra frames in the upper
        // limit below.
        const double shown = engine.time().time;
        std::vector<double> hidden(blocks.size(), -1);
        for (int f = 0; f < 6 * 60; ++f) {
            engine.frame();
            // Stores just the first frame in which a block is found inactive; -1 stands for not
            // hidden yet.
            for (std::size_t i = 0; i < blocks.size(); ++i)
                if (hidden[i] < 0 && !blocks[i]->activeSelf()) hidden[i] = engine.time().time;
        }
        for (double h : hidden) {
            ASSERT_GT(h, 0) << "a block never hid itself";
            EXPECT_GE(h - shown, 3.0);
            EXPECT_LE(h - shown, 5.0 + 2.0 / 60);
        }
        for (auto* b : blocks) EXPECT_TRUE(b->alive()) << "hidden, never destroyed";
    }
}

TEST(Collapse, InactiveBlockDoesNotRun) {
    Engine engine;
    auto* b = engine.createObject("Cube(Clone)");
    auto* c = b->addComponent<game::Collapse>();
    b->setActive(false);
    engine.runFrames(600);
    // A negative due time means that no hiding is pending. The 600 frames are 10 s, twice the
    // longest delay, so a timer running while inactive would show.
    EXPECT_LT(c->dueTime(), 0);
    b->setActive(true);
    // The delay is set in the first active frame, so the due time minus the present time is the
    // whole delay, between 3 and 5 s.
    engine.frame();
    EXPECT_GE(c->dueTime() - engine.time().time, 3.0 - 1e-6);
    EXPECT_LE(c->dueTime() - engine.time().time, 5.0 + 1e-6);
}

TEST(DebrisLines, LinesThroughTheCentre) {
    struct Case {
        Vec3 size;
        float step;
        // Expected counts in the order of laying, x, z, y, unlike the x, y, z of size. A line has
        // a point at each multiple of step below its size: 0.5 by 0.1 gives offsets 0 to 0.4, five
        // points.
        int x, z, y;
    };
    const std::vector<Case> cases = {
        {{3, 10, 2.5f}, 1, 3, 3, 10},                            // 16 in all: 2 < 2.5 gives the third along z
        {{1, 1, 1}, 1, 1, 1, 1},       {{0, 4, 0}, 1, 0, 0, 4},  // a zero size lays nothing on that axis
        {{10, 30, 10}, 1, 10, 10, 30},                           // 50
        {{1, 1, 1}, 0.1f, 10, 10, 10}, {{0.5f, 2, 0.3f}, 0.1f, 5, 3, 20},
    };
    for (const auto& c : cases) {
        std::vector<Vec3> at;
        const Vec3 centre{10, 5, -2};
        // The callback returns true to go on, so here its calls and the returned count must agree.
        int n = game::DebrisLines::lay(c.size, centre, c.step, [&](Vec3 p) {
            at.push_back(p);
            return true;
        });
        // Fatal checks, because the indexing below relies on these counts.
        ASSERT_EQ(n, c.x + c.z + c.y);
        ASSERT_EQ(static_cast<int>(at.size()), n);
        // Order x, z, y; each line starts half the size before the centre.
        for (int i = 0; i < c.x; ++i) {
            EXPECT_FLOAT_EQ(at[i].y, centre.y);
            EXPECT_FLOAT_EQ(at[i].z, centre.z);
        }
        // With size {0, 4, 0} there is no x point and at[0] already belongs to the y line, so the
        // start is checked only where the line exists. For size 3 about centre 10 it is 8.5.
        if (c.x) {
            EXPECT_FLOAT_EQ(at[0].x, centre.x - c.size.x / 2);
        }
        // The z points follow the x points, so they begin at index c.x, and the y points at c.x +
        // c.z.
        for (int j = 0; j < c.z; ++j) EXPECT_FLOAT_EQ(at[c.x + j].x, centre.x);
        if (c.z) {
            EXPECT_FLOAT_EQ(at[c.x].z, centre.z - c.size.z / 2);
        }
        if (c.y) {
            EXPECT_FLOAT_EQ(at[c.x + c.z].y, centre.y - c.size.y / 2);
        }
    }
}

TEST(DebrisLines, StopsWhenNothingIsLeftToPlace) {
    int budget = 7;
    // Fifteen points would fit. Seven calls return true, five on x and two on z; the eighth
    // returns false, ends the laying and is not counted.
    int n = game::DebrisLines::lay({5, 5, 5}, {}, 1, [&](Vec3) { return budget-- > 0; });
    EXPECT_EQ(n, 7);
}

TEST(Resources, EveryEffectResourceRetiresItself) {
    struct Case {
        const char* name;
        // Sits between the two checks: the effect must still be there 0.15 s before this time and
        // be gone 0.05 s after it. For 1.1 that means present at 0.95 s and gone by 1.15 s.
        double removedBy;  // seconds after creation
    };
    const std::vector<Case> cases = {
        {"BigExplosion", 1.1}, {"Exploson10", 4.1}, {"Effect", 1.1}, {"SuperExplosion", 2.1},
        {"Kaku", 5.1},         {"Effect_07", 2.1},  {"zero", 5.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
        Engine& engine = *owned;
        // Makes the resources known by name, which instantiate needs below.
        scenes::registerAll(engine);
        engine.frame();
        ObjectRef fx(engine.instantiate(c.name, {1, 2, 3}));
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->name(), std::string(c.name) + "(Clone)");
        EXPECT_EQ(fx->transform().rotation(), platform::Quat::identity());
        engine.runSeconds(c.removedBy - 0.15);
        EXPECT_TRUE(fx) << "gone too early";
        engine.runSeconds(0.2);
        EXPECT_FALSE(fx);
    }
}

TEST(Resources, DebrisBlockIsADynamicBoxOnTheDebrisLayerThatHidesItself) {
    auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    Engine& engine = *owned;
    scenes::registerAll(engine);
    engine.frame();
    SceneObject* block = engine.instantiate("Cube", {0, 10, 0});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->layer(), scenes::StageLayers::kDebris);
    // The layer rules are applied to a fresh world, so this tests the rules themselves and not the
    // engine's own physics world.
    platform::PhysicsWorld stageWorld;
    scenes::StageLayers::apply(stageWorld);
    EXPECT_FALSE(stageWorld.layersCollide(scenes::StageLayers::kDebris, scenes::StageLayers::kBall));
    auto* rb = block->getComponent<platform::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->isKinematic());
    ASSERT_NE(block->getComponent<game::Collapse>(), nullptr);
    // One second is well inside the shortest delay of 3 s, so the block is still active and
    // falling when its height is read.
    engine.runSeconds(1.0);
    EXPECT_LT(block->transform().position().y, 10) << "it falls";
    // Brings the total to 5.2 s, past the longest delay of 5 s with room for the frames lost to
    // rounding.
    engine.runSeconds(4.2);
    EXPECT_FALSE(block->activeSelf());
    EXPECT_TRUE(block->alive());
}
