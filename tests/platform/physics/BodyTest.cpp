// Rigid bodies: the force law of the continuous mode, gravity and kinematic switches, sleep,
// bodies and colliders coming and going mid-frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

struct ForceCase {
    const char* name;
    float mass;
    Vec3 force;
    ForceMode mode;
    Vec3 expected;  // velocity after the one step that applies it
};

class ForceLaw : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceLaw, VelocityChangesInTheStepThatAppliesIt) {
    const ForceCase& c = GetParam();
    World w;
    SceneObject* o = w.ball("Sphere", {0, 5, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setMass(c.mass);
    w.step();  // settle: nothing pending, nothing moves
    ASSERT_EQ(rb->velocity(), Vec3{});

    rb->addForce(c.force, c.mode);
    EXPECT_EQ(rb->velocity(), Vec3{}) << "a force waits for the next step";
    w.step();
    Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    // Applied once: the next step keeps the velocity (no gravity, no drag).
    w.step();
    EXPECT_NEAR(rb->velocity().z, c.expected.z, 1e-5f);
    // And the body moved by exactly that velocity over the two steps since.
    EXPECT_NEAR(o->transform().position().z, c.expected.z * 0.04f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceLaw,
    ::testing::Values(
        // The pitch: −10 × forward on a ball of mass 1 gives −0.2 in the step that applies it.
        ForceCase{"Pitch", 1.0f, {0, 0, -10}, ForceMode::Force, {0, 0, -10 * 0.02f}},
        ForceCase{"HeavyBall", 0.25f, {0, 0, 120}, ForceMode::Force, {0, 0, 120 * 0.02f / 0.25f}},
        ForceCase{"Sideways", 2.0f, {-80, 30, 5}, ForceMode::Force, {-80 * 0.02f / 2, 30 * 0.02f / 2, 5 * 0.02f / 2}},
        ForceCase{"Impulse", 2.0f, {0, 0, 4}, ForceMode::Impulse, {0, 0, 2}},
        ForceCase{"VelocityChange", 5.0f, {0, 0, 3}, ForceMode::VelocityChange, {0, 0, 3}},
        ForceCase{"Acceleration", 5.0f, {0, 0, 50}, ForceMode::Acceleration, {0, 0, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Forces, AddUpWithinAStepAndApplyThroughEngineFrames) {
    World w;
    SceneObject* o = w.ball("Sphere", {0, 0, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setMass(0.5f);
    rb->addForce({0, 0, 10});
    rb->addForce({0, 0, 15});
    // The engine's first frame (1/60 s) runs no physics step; the second runs one.
    w.engine.frame();
    EXPECT_EQ(w.physics.stepCount(), 0u);
    EXPECT_EQ(rb->velocity(), Vec3{});
    w.engine.frame();
    ASSERT_EQ(w.physics.stepCount(), 1u);
    EXPECT_NEAR(rb->velocity().z, 25 * 0.02f / 0.5f, 1e-5f);
}

TEST(Forces, WakeASleepingBody) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* o = w.dynamicBox("Crate", {0, 0.5f, 0});
    auto* rb = o->getComponent<Rigidbody>();
    w.step(300);
    ASSERT_TRUE(rb->isSleeping());
    rb->addForce({0, 2000, 0});
    w.step();
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(rb->velocity().y, 10.0f);
}

TEST(Gravity, SwitchesPerBodyAndFollowsTheWorldSetting) {
    World w;
    SceneObject* o = w.engine.createObject("Sphere");
    o->addComponent<SphereCollider>();
    auto* rb = o->addComponent<Rigidbody>();
    w.step();
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-5f);

    rb->setUseGravity(false);
    Vec3 before = rb->velocity();
    w.step(5);
    EXPECT_NEAR(rb->velocity().y, before.y, 1e-5f) << "kept its velocity, gained nothing";

    rb->setUseGravity(true);
    w.physics.setGravity({0, -1, 0});
    w.step();
    EXPECT_NEAR(rb->velocity().y, before.y - 0.02f, 1e-5f);
    EXPECT_EQ(w.physics.gravity(), (Vec3{0, -1, 0}));
}

TEST(Kinematic, FollowsItsTransformAndIgnoresGravityAndForces) {
    World w;
    SceneObject* o = w.dynamicBox("Platform", {0, 3, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setKinematic(true);
    rb->addForce({0, 100, 0});
    w.step(10);
    EXPECT_EQ(o->transform().position(), (Vec3{0, 3, 0}));

    // Moved by the game: the world sees it there (a floating trigger ball now meets it).
    o->transform().setPosition({10, 0, 0});
    SceneObject* b = w.ball("Sphere", {10, 0, 0});
    auto* rec = b->addComponent<Recorder>();
    w.step();
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"Platform"});
    EXPECT_EQ(o->transform().position(), (Vec3{10, 0, 0}));

    // Back to dynamic: it falls.
    rb->setKinematic(false);
    w.step(5);
    EXPECT_LT(o->transform().position().y, -0.05f);
}

TEST(Bodies, KeepTheirStateWithoutAWorldAndAsAPoint) {
    // No physics system at all: the components hold their values and do not crash.
    Engine bare;
    SceneObject* o = bare.createObject("Loose");
    auto* rb = o->addComponent<Rigidbody>();
    o->addComponent<SphereCollider>(2.0f);
    rb->setVelocity({1, 2, 3});
    rb->addForce({5, 0, 0});
    bare.runFrames(3);
    EXPECT_EQ(rb->velocity(), (Vec3{1, 2, 3}));
    EXPECT_EQ(o->getComponent<SphereCollider>()->bounds().extents, (Vec3{2, 2, 2}));

    // A body with no collider falls as a point and touches nothing.
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* p = w.engine.createObject("Point");
    p->transform().setPosition({0, 0.2f, 0});
    p->addComponent<Rigidbody>();
    w.step(25);
    EXPECT_LT(p->transform().position().y, -0.5f);
}

TEST(Bodies, ComeAndGoMidFrame) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* crate = w.box("Crate", {0, 3, 0});
    w.step(10);
    EXPECT_EQ(crate->transform().position().y, 3.0f) << "a collider without a body stays put";

    auto* rb = crate->addComponent<Rigidbody>();
    rb->setVelocity({0, -1, 0});
    w.step(10);
    float fallen = crate->transform().position().y;
    EXPECT_LT(fallen, 3.0f - 0.2f);

    // Removing the body (at the end of a frame) leaves a static collider where it was.
    w.engine.destroy(rb);
    w.engine.frame();
    float y = crate->transform().position().y;
    w.step(10);
    EXPECT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(w.physics.bodyCount(), 2u);
}

TEST(Bodies, WriteBackDoesNotHideALaterMoveByTheGame) {
    World w;
    SceneObject* o = w.dynamicBox("Crate", {0, 50, 0});
    auto* rb = o->getComponent<Rigidbody>();
    for (int i = 0; i < 3; ++i) {
        w.step();
        EXPECT_LT(o->transform().position().y, 50.0f) << "the pose came back from the world";
        // Teleported by the game between steps: the world must take the new place.
        o->transform().setPosition({5, 20, 0});
        w.step();
        EXPECT_NEAR(o->transform().position().x, 5.0f, 1e-4f);
        EXPECT_NEAR(o->transform().position().y, 20.0f + rb->velocity().y * 0.02f, 1e-3f);
        o->transform().setPosition({0, 50, 0});
    }
}

TEST(Bodies, FreezeRotationKeepsOrientation) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* o = w.dynamicBox("Crate", {0, 0.6f, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setFreezeRotation(true);
    rb->setAngularVelocity({0, 5, 0});
    rb->addForce({300, 0, 0}, ForceMode::Impulse);
    w.step(20);
    EXPECT_GT(o->transform().position().x, 1.0f);
    EXPECT_LT(Quat::angle(o->transform().rotation(), Quat::identity()), 0.01f);
}

TEST(BadInput, NonFiniteValuesAreSurvived) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    const float nan = std::nanf("");
    SceneObject* broken = w.box("Broken", {nan, 0, 0}, {nan, 1, 1});
    broken->addComponent<Rigidbody>()->addForce({nan, 0, 0});
    SceneObject* crate = w.dynamicBox("Crate", {3, 2, 0});
    w.step(60);
    broken->transform().setPosition({std::numeric_limits<float>::infinity(), 0, 0});
    w.step(60);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "the rest of the world carries on";
    EXPECT_FALSE(w.engine.log().entries().empty());
    EXPECT_EQ(names(w.physics.overlapSphere({3, 0.5f, 0}, 0.6f)), (Names{"Ground", "Crate"}));
}

TEST(Determinism, SameInputsGiveTheSamePoses) {
    auto run = [] {
        World w;
        w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<SceneObject*> crates;
        for (int i = 0; i < 20; ++i)
            crates.push_back(w.dynamicBox("Cube", {0.3f * static_cast<float>(i % 3), 1.0f + static_cast<float>(i),
                                                   0.1f * static_cast<float>(i % 2)}));
        w.step(120);
        std::vector<Vec3> out;
        for (auto* c : crates) out.push_back(c->transform().position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST(StaticColliders, MovedByTheGameOrWithTheirParentTheStepSeesThem) {
    World w;
    SceneObject* block = w.engine.createObject("Block");
    SceneObject* floor = w.engine.createObject("Floor", block);
    floor->addComponent<BoxCollider>(Vec3{10, 1, 10});
    block->transform().setPosition({0, -100, 0});  // out of the way
    SceneObject* crate = w.dynamicBox("Crate", {0, 2, 0});
    w.step(5);
    EXPECT_LT(crate->transform().position().y, 2.0f);

    // The floor's parent puts it under the falling crate: the crate lands and stays on it.
    block->transform().setPosition({0, 0, 0});
    w.step(40);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    // Moved away on its own (before the crate could fall asleep): the crate falls again.
    floor->transform().setLocalPosition({50, 0, 0});
    w.step(30);
    EXPECT_LT(crate->transform().position().y, 0.0f);

    // Moved twice between steps, its pose read in between: the last place counts.
    SceneObject* post = w.box("Post", {0, 0, 30});
    post->transform().setPosition({0, 0, 40});
    (void)post->transform().position();
    post->transform().setPosition({0, 0, 50});
    w.step();
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 50}, 1)), Names{"Post"});
    EXPECT_TRUE(w.physics.overlapSphere({0, 0, 40}, 1).empty());

    // Moved and switched off before the next step, then on again: it enters at its new place.
    const std::size_t bodies = w.physics.bodyCount();
    post->transform().setPosition({0, 0, 60});
    post->getComponent<BoxCollider>()->setEnabled(false);
    w.step();
    EXPECT_EQ(w.physics.bodyCount(), bodies - 1);
    post->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 60}, 1)), Names{"Post"});
    // Moved and destroyed at once before the next step: nothing of it is left.
    post->transform().setPosition({0, 0, 70});
    w.engine.destroyImmediate(post);
    w.step();
    EXPECT_TRUE(w.physics.overlapSphere({0, 0, 70}, 1).empty());
    EXPECT_EQ(w.physics.bodyCount(), bodies - 1);
}

}  // namespace
}  // namespace physics_test
