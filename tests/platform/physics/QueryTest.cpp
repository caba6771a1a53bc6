// The sphere overlap query (exact shapes, stable order, triggers, layers), collider bounds,
// and shapes that change after they are in the world.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

// Results are expected in creation order, not by distance or name, so the name lists below follow
// the order the objects are made in.
TEST(OverlapSphere, StableOrderWithTriggersAndFilters) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    w.box("Building", {5, 5, 0}, {2, 10, 2});
    SceneObject* bat = w.engine.createObject("Bat");
    auto* cap = bat->addComponent<CapsuleCollider>(0.1f, 1.0f, 2);
    cap->setTrigger(true);
    w.ball("Sphere", {0, 0.6f, 6});
    w.dynamicBox("Cube(Clone)", {3, 0.5f, 3}, {1, 1, 1}, kDebrisLayer);
    // Its nearest face is at x = 1999.5, beyond the 1000 radius, so it must be missing from every
    // list below.
    w.box("FarAway", {2000, 0, 0});

    Names all{"Ground", "Building", "Bat", "Sphere", "Cube(Clone)"};
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1000)), all);
    // Ten steps of 0.02 s let the falling body touch the ground. The cube starts resting on it
    // (bottom at y = 0) and the ball has no gravity, so both stay in range and a difference could
    // come only from the order.
    w.step(10);
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1000)), all) << "same order after steps";
    // The last argument leaves out triggers, which drops Bat and Sphere. The earlier calls rely on
    // the default, which includes them.
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1000, PhysicsWorld::kAllLayers, false)),
              (Names{"Ground", "Building", "Cube(Clone)"}));
    // Clears one layer's bit and leaves the others set, so just the cube on the debris layer drops
    // out.
    std::uint32_t noDebris = PhysicsWorld::kAllLayers & ~PhysicsWorld::layerMask(kDebrisLayer);
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1000, noDebris)),
              (Names{"Ground", "Building", "Bat", "Sphere"}));
}

TEST(OverlapSphere, SeesWhatTheGameMovedSinceTheLastStep) {
    World w;
    SceneObject* target = w.box("Target", {0, 0, 0});
    EXPECT_EQ(names(w.physics.overlapSphere({50, 0, 0}, 1)), Names{});
    // No step runs between this move and the queries, so they pass only if the query reads the
    // current transform and not the pose of the last step. The old place must be empty too.
    target->transform().setPosition({50, 0, 0});
    EXPECT_EQ(names(w.physics.overlapSphere({50, 0, 0}, 1)), Names{"Target"});
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 0.2f)), Names{});
}

// One collider at the origin and one probing sphere. The collider's own size is fixed per shape in
// the test body, so probe positions have to be worked out from those sizes, then scale and
// rotation.
struct ShapeCase {
    const char* name;
    ColliderShape shape;
    Quat rotation;
    Vec3 scale;
    Vec3 probe;  // sphere centre
    float radius;
    bool overlaps;
};

class ShapeAccuracy : public ::testing::TestWithParam<ShapeCase> {};

// Sphere along the diagonal of a box corner: a test on bounds alone would say yes to both
// sides of the true distance.
const float kDiag = 1.0f / std::sqrt(3.0f);
Vec3 cornerProbe(float distance) {
    return Vec3{1, 1, 1} + Vec3{kDiag, kDiag, kDiag} * distance;
}

TEST_P(ShapeAccuracy, MatchesTheTrueShape) {
    const ShapeCase& c = GetParam();
    World w;
    SceneObject* o = w.engine.createObject("Target");
    o->transform().setRotation(c.rotation);
    o->transform().setLocalScale(c.scale);
    switch (c.shape) {
    case ColliderShape::Box:
        o->addComponent<BoxCollider>(Vec3{2, 2, 2});
        break;
    case ColliderShape::Sphere:
        o->addComponent<SphereCollider>(1.0f);
        break;
    case ColliderShape::Capsule:
        // Radius 0.5, total length 3 with the caps included, and axis 0, which is x.
        o->addComponent<CapsuleCollider>(0.5f, 3.0f, 0);
        break;
    }
    // Must run before the ball below is created: the query counts triggers, so the ball would be
    // found as well.
    EXPECT_EQ(w.physics.overlapSphere(c.probe, c.radius).size(), c.overlaps ? 1u : 0u);
    // The Bullet side agrees: a floating trigger ball there reports the same.
    SceneObject* ball = w.ball("Sphere", c.probe, c.radius);
    // Added before the step so that it is there when the overlap is first reported.
    auto* rec = ball->addComponent<Recorder>();
    w.step();
    EXPECT_EQ(rec->triggers.size(), c.overlaps ? 1u : 0u);
}

// Probes sit within 0.05 of touching, so a small error in a shape flips a result. The sphere
// scaled (1, 3, 1) has radius 3 on every axis, and a probe at z = 3.45 reaches 2.95. For the
// capsule's cap, centred at x = 1, the offset (0.72, 0.72) is 1.018 long, just over the two
// radii's sum of 1.0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeAccuracy,
    ::testing::Values(
        ShapeCase{"CornerJustInside", ColliderShape::Box, Quat::identity(), Vec3::one(), cornerProbe(0.48f), 0.5f,
                  true},
        ShapeCase{"CornerJustOutside", ColliderShape::Box, Quat::identity(), Vec3::one(), cornerProbe(0.52f), 0.5f,
                  false},
        ShapeCase{"FaceJustInside", ColliderShape::Box, Quat::identity(), Vec3::one(), {1.49f, 0, 0}, 0.5f, true},
        // Turned 45° about y: the corner at x = √2 along +x.
        ShapeCase{"TurnedEdgeInside",
                  ColliderShape::Box,
                  Quat::euler(0, 45, 0),
                  Vec3::one(),
                  {std::sqrt(2.0f) + 0.45f, 0, 0},
                  0.5f,
                  true},
        // Its face now looks along (1, 0, 1): 0.55 out along that normal is clear, though well
        // inside the turned box's bounds.
        ShapeCase{"TurnedFaceOutside", ColliderShape::Box, Quat::euler(0, 45, 0), Vec3::one(),
                  Vec3{1, 0, 1} * (1.55f * std::sqrt(0.5f)), 0.5f, false},
        // Scaled by 2 in x: the face at x = 2.
        ShapeCase{"ScaledBoxInside", ColliderShape::Box, Quat::identity(), {2, 1, 1}, {2.45f, 0, 0}, 0.5f, true},
        ShapeCase{"ScaledBoxOutside", ColliderShape::Box, Quat::identity(), {2, 1, 1}, {2.55f, 0, 0}, 0.5f, false},
        ShapeCase{
            "SphereScaledByLargestAxis", ColliderShape::Sphere, Quat::identity(), {1, 3, 1}, {0, 0, 3.45f}, 0.5f, true},
        ShapeCase{"SphereOutside", ColliderShape::Sphere, Quat::identity(), Vec3::one(), {0, 1.55f, 0}, 0.5f, false},
        // Capsule along x, 3 long: cap centres at x = ±1, tips at ±1.5.
        ShapeCase{"CapsuleTipInside", ColliderShape::Capsule, Quat::identity(), Vec3::one(), {1.95f, 0, 0}, 0.5f, true},
        ShapeCase{
            "CapsuleSideOutside", ColliderShape::Capsule, Quat::identity(), Vec3::one(), {0, 1.05f, 0}, 0.5f, false},
        ShapeCase{"CapsuleCapDiagonalOutside",
                  ColliderShape::Capsule,
                  Quat::identity(),
                  Vec3::one(),
                  {1.72f, 0.72f, 0},
                  0.5f,
                  false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Colliders, BoundsFollowPoseScaleAndCentre) {
    Engine e;  // no physics system: bounds are plain geometry
    SceneObject* parent = e.createObject("Parent");
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* o = e.createObject("Building", parent);
    o->transform().setLocalPosition({1, 0, 0});
    auto* box = o->addComponent<BoxCollider>(Vec3{1, 2, 3});
    box->setCenter({0, 1, 0});
    // The parent's scale of 2 applies to position, centre and size: x is 1 × 2 = 2, y is the
    // centre's 1 × 2 = 2, and the size (1, 2, 3) becomes (2, 4, 6).
    Bounds b = box->bounds();
    EXPECT_EQ(b.center, (Vec3{2, 2, 0}));
    EXPECT_EQ(b.size(), (Vec3{2, 4, 6}));
    EXPECT_EQ(box->size(), (Vec3{1, 2, 3})) << "the own size stays in own units";

    // A quarter turn about y swaps the extents along x and z. The comparison allows a tolerance
    // because the rotation brings in rounding.
    o->transform().setLocalRotation(Quat::euler(0, 90, 0));
    b = box->bounds();
    EXPECT_NEAR(b.size().x, 6, 1e-4f);
    EXPECT_NEAR(b.size().z, 2, 1e-4f);

    // Axis 2 is z. The height of 2 already includes the caps, and the other two extents are the
    // diameter, 0.5.
    auto* cap = e.createObject("Bat")->addComponent<CapsuleCollider>(0.25f, 2.0f, 2);
    EXPECT_EQ(cap->bounds().size(), (Vec3{0.5f, 0.5f, 2.0f}));
}

TEST(Colliders, ChangesAfterEnteringTheWorldTakeEffect) {
    World w;
    SceneObject* o = w.box("Building", {0, 0, 0});
    auto* box = o->getComponent<BoxCollider>();
    // The unit box ends at x = 0.5 and the probe begins at 1.1. With size 3 the box ends at 1.5
    // and contains the probe's centre.
    EXPECT_TRUE(w.physics.overlapSphere({1.2f, 0, 0}, 0.1f).empty());
    box->setSize({3, 3, 3});
    EXPECT_EQ(w.physics.overlapSphere({1.2f, 0, 0}, 0.1f).size(), 1u);

    // The Bullet shape changed too: a ball there now reports it.
    SceneObject* ball = w.ball("Sphere", {1.55f, 0, 0}, 0.1f);
    auto* rec = ball->addComponent<Recorder>();
    // The ball reaches back to x = 1.45, inside the resized face at 1.5 but far from the original
    // one at 0.5.
    w.step();
    EXPECT_EQ(rec->triggers, Names{"Building"});

    // Scale the object: the ball at 2.9 is inside a box of half size 1.5 × 2.
    ball->transform().setPosition({2.9f, 0, 0});
    // This step lets the first overlap end, with the ball now clear of the face at 1.5. Without it
    // the ball would never be seen outside, and the scaling could not produce a second enter
    // event.
    w.step();
    o->transform().setLocalScale({2, 2, 2});
    w.step();
    EXPECT_EQ(rec->triggers, (Names{"Building", "Building"}));

    // The centre is in the object's own units, so the scale of 2 puts the box at x = 20, spanning
    // 17 to 23, while the object stays at the origin. The ball at 2.9 is out of reach of both
    // queries.
    box->setCenter({10, 0, 0});
    EXPECT_TRUE(w.physics.overlapSphere({0, 0, 0}, 0.5f).empty());
    EXPECT_EQ(w.physics.overlapSphere({20, 0, 0}, 0.5f).size(), 1u);
}

TEST(Raycast, HitsTheNearestSolidCollider) {
    World w;
    w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    w.ball("Sphere", {0, 3, 0});
    PhysicsWorld::RaycastHit hit;
    // Asserted, not just expected, because the next lines read the collider from the hit. The
    // ground's top is at y = 0, hence a distance of 10 from y = 10.
    ASSERT_TRUE(w.physics.raycast({0, 10, 0}, {0, -1, 0}, 50, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ground") << "triggers are skipped by default";
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // With triggers included the ball is nearer: its top is at y = 3.5, 6.5 along the ray.
    ASSERT_TRUE(w.physics.raycast({0, 10, 0}, {0, -1, 0}, 50, hit, PhysicsWorld::kAllLayers, true));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Sphere");
    // The ray starts above both objects and points up, so it has nothing to hit.
    EXPECT_FALSE(w.physics.raycast({0, 10, 0}, {0, 1, 0}, 50, hit));
}

}  // namespace
}  // namespace physics_test
