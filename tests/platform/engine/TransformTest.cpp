/*
 * Checks the rotation conventions of Quat and how a Transform keeps its local and world pose in
 * step with its parents. The rule throughout: +90 degrees about y takes +z to +x, about x takes +y
 * to +z, about z takes +x to +y. Results carry rounding errors, so most vectors and angles are
 * compared within a tolerance. The last test ties watcher calls to changes of worldVersion().
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles compared on the circle, so 359.9999 and 0 agree.
void expectAnglesNear(Vec3 a, Vec3 b, float tol = 1e-2f) {
    auto d = [](float x, float y) {
        // fmod folds whole turns away, then the shorter way round counts: for 359.9999 and 0, r is
        // 359.9999 and the result 0.0001; 370 and 10 give 0.
        float r = std::fmod(std::fabs(x - y), 360.0f);
        return std::min(r, 360.0f - r);
    };
    EXPECT_LT(d(a.x, b.x), tol) << a.x << " vs " << b.x;
    EXPECT_LT(d(a.y, b.y), tol) << a.y << " vs " << b.y;
    EXPECT_LT(d(a.z, b.z), tol) << a.z << " vs " << b.z;
}

}  // namespace

TEST(Rotation, PositiveAnglesFollowTheAxisRules) {
    struct Case {
        Vec3 axis;
        Vec3 from;
        Vec3 to;
    } cases[] = {
        {Vec3::up(), Vec3::forward(), Vec3::right()},
        {Vec3::right(), Vec3::up(), Vec3::forward()},
        {Vec3::forward(), Vec3::right(), Vec3::up()},
    };
    for (auto& c : cases) expectNear(Quat::angleAxis(90, c.axis) * c.from, c.to);
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    // z = 90 turns +x into +y; x = 90 then turns +y into +z; y = 90 then turns +z into +x.
    expectNear(Quat::euler(90, 90, 90) * Vec3::right(), Vec3::right());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
    expectNear(Quat::euler(90, 0, 90) * Vec3::right(), Vec3::forward());
}

TEST(Rotation, EulerReadBackIsInZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},   {-10, -20, -30}, {45, 370, 0},
                          {0, 180, 0}, {80, 200, 300}, {-80, 10, 5},    {30, -90, 120}};
    for (Vec3 e : cases) {
        // Different triples can describe one rotation, so back is compared by way of quaternions
        // and not with e itself.
        Vec3 back = Quat::euler(e).eulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            // Half open: a full turn has to read back as 0, not 360.
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // The read-back describes the same rotation.
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    expectAnglesNear(Quat::euler(-10, -20, -30).eulerAngles(), {350, 340, 330});
    expectAnglesNear(Quat::euler(0, 370, 0).eulerAngles(), {0, 10, 0});
}

TEST(Rotation, GimbalLockStillDescribesTheRotation) {
    // At x = 90 or -90 the y and z turns share one axis, so only their combination is fixed; the
    // read-back may split it differently between the two.
    for (Vec3 e : {Vec3{90, 30, 0}, Vec3{-90, 45, 20}}) {
        Vec3 back = Quat::euler(e).eulerAngles();
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.1f);
    }
}

TEST(TransformTest, WorldAndLocalFollowTheParent) {
    Engine engine;
    auto* parent = engine.createObject("Parent");
    auto* child = engine.createObject("Child", parent);
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's (10,
    // 0, 0).
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(child->transform().forward(), Vec3::right());

    child->transform().setPosition({10, 5, 0});
    // The way back: the offset (0, 5, 0) is not changed by a turn about y, and scale 2 halves it
    // to 2.5.
    expectNear(child->transform().localPosition(), {0, 2.5f, 0});
    // Moving the parent moves the child and bumps the child's world version.
    auto before = child->transform().worldVersion();
    (void)child->transform().position();
    parent->transform().translate({0, 1, 0}, Space::World);
    EXPECT_NE(child->transform().worldVersion(), before);
    expectNear(child->transform().position(), {10, 6, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    Engine engine;
    auto* a = engine.createObject("A");
    auto* b = engine.createObject("B");
    a->transform().setPosition({1, 2, 3});
    a->transform().setEulerAngles({0, 45, 0});
    b->transform().setPosition({5, 5, 5});
    b->setParent(a, true);
    expectNear(b->transform().position(), {5, 5, 5});
    // Asked not to keep the pose. A root has no parent to add, so world and local position must
    // agree.
    b->setParent(nullptr, false);
    expectNear(b->transform().position(), b->transform().localPosition());
}

TEST(TransformTest, TranslateRotateRotateAroundLookAt) {
    Engine engine;
    auto* o = engine.createObject("O");
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().translate({0, 0, 1});  // own +z is world +x
    expectNear(o->transform().position(), {1, 0, 0});
    o->transform().translate({0, 0, 1}, Space::World);
    expectNear(o->transform().position(), {1, 0, 1});

    o->transform().setRotation(Quat::identity());
    o->transform().rotate({0, 90, 0});
    expectAnglesNear(o->transform().eulerAngles(), {0, 90, 0});
    // The object faces +x, so a turn about the world's x leaves its forward alone. About its own
    // x, which points to -z, forward would end at (0, -1, 0).
    o->transform().rotate(Vec3::right(), 90, Space::World);
    expectNear(o->transform().forward(), Vec3::right());

    // rotateAround moves the position and turns the orientation.
    o->transform().setPosition({0, 0, 5});
    o->transform().setRotation(Quat::identity());
    o->transform().rotateAround({0, 0, 0}, Vec3::up(), 90);
    expectNear(o->transform().position(), {5, 0, 0});
    expectNear(o->transform().forward(), Vec3::right());

    // lookAt turns +z to the target with world up.
    o->transform().setPosition({0, 0, 0});
    o->transform().lookAt({0, 0, -10});
    expectNear(o->transform().forward(), {0, 0, -1});
    expectNear(o->transform().up(), Vec3::up());
    o->transform().lookAt({3, 4, 0});
    expectNear(o->transform().forward(), Vec3{3, 4, 0}.normalized());
    // right stays level: lookAt() adds no roll even with a target off the horizon.
    EXPECT_NEAR(o->transform().right().y, 0.0f, 1e-4f);
}

TEST(TransformTest, WatchersHearEveryChangeOfTheWorldVersion) {
    struct Counting : TransformWatcher {
        int heard = 0;
        void worldPoseChanged(Transform&) override { ++heard; }
    } watcher;
    // Declared after watcher and so destroyed before it; the transform does not outlive the object
    // whose address it holds.
    Engine engine;
    SceneObject* root = engine.createObject("Root");
    SceneObject* mid = engine.createObject("Mid", root);
    SceneObject* leaf = engine.createObject("Leaf", mid);
    Transform& t = leaf->transform();
    (void)t.position();
    t.addWatcher(&watcher);

    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"own move",
         [&] {
             t.setLocalPosition({1, 0, 0});
         }},
        {"read back", [&] { (void)t.position(); }},
        {"grandparent moves",
         [&] {
             root->transform().setPosition({0, 5, 0});
         }},
        {"grandparent moves again, nobody read",
         [&] {
             // No read since the last move, so the version may or may not change; the loop below
             // accepts both as long as the watcher agrees.
             root->transform().rotate({0, 90, 0});
         }},
        {"read back", [&] { (void)t.rotation(); }},
        {"parent scaled",
         [&] {
             mid->transform().setLocalScale({2, 2, 2});
         }},
        {"read back", [&] { (void)t.lossyScale(); }},
        {"made a root", [&] { leaf->setParent(nullptr); }},
        {"read back", [&] { (void)t.position(); }},
        {"old parent moves",
         [&] {
             mid->transform().setPosition({9, 9, 9});
         }},
        {"put back under it", [&] { leaf->setParent(mid, false); }},
        {"read back", [&] { (void)t.position(); }},
        {"look at",
         [&] {
             t.lookAt({0, 0, 100});
         }},
    };
    for (auto& s : steps) {
        const std::uint64_t before = t.worldVersion();
        const int heard = watcher.heard;
        s.change();
        const bool changed = t.worldVersion() != before;
        // One call for a changed version, none for an unchanged one; two calls for one change fail
        // as well.
        EXPECT_EQ(watcher.heard - heard, changed ? 1 : 0) << s.what;
    }
    // Keeps the loop from passing with a version that stands still: own move, grandparent, scale,
    // made a root, put back and look at each follow a read.
    EXPECT_GE(watcher.heard, 6);

    t.removeWatcher(&watcher);
    const int heard = watcher.heard;
    (void)t.position();
    // Leaf is back under Mid, so this does move it.
    root->transform().setPosition({1, 1, 1});
    EXPECT_EQ(watcher.heard, heard) << "a removed watcher hears nothing more";
}
