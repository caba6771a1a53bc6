// The render model the game switches and moves: which cameras draw and in what order, their
// aspect, line points, and effects that end by their lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

template <class T>
std::vector<std::string> names(const std::vector<T*>& items) {
    std::vector<std::string> out;
    for (T* c : items) out.push_back(c->sceneObject().path());
    return out;
}

TEST(Camera, AllCamerasListsEnabledCamerasOfActiveObjectsByDepth) {
    Engine engine;
    engine.addSystem<RenderRegistry>(engine);
    auto add = [&](const char* name, float depth, SceneObject* parent = nullptr) {
        auto* c = engine.createObject(name, parent)->addComponent<Camera>();
        c->depth = depth;
        return c;
    };
    Camera* main = add("Main Camera", 0);
    Camera* ball = add("Ball Camera", 1);
    add("Background Color Camera", -99);
    auto* rig = engine.createObject("Rig");
    Camera* face = add("Camera", 0, rig);  // same depth as the main camera: hierarchy order
    face->targetTexture = "FaceView";
    EXPECT_EQ(names(Camera::allCameras(engine)),
              (std::vector<std::string>{"Background Color Camera", "Main Camera", "Rig/Camera", "Ball Camera"}));

    ball->setEnabled(false);
    rig->setActive(false);
    main->sceneObject().setActive(false);
    EXPECT_EQ(names(Camera::allCameras(engine)), (std::vector<std::string>{"Background Color Camera"}));

    rig->setActive(true);
    ball->setEnabled(true);
    ball->depth = -100;
    EXPECT_EQ(names(Camera::allCameras(engine)),
              (std::vector<std::string>{"Ball Camera", "Background Color Camera", "Rig/Camera"}));
}

// The renderer's lists: drawables join while live, in hierarchy order, and the order is made
// again only when the set or the hierarchy changed.
TEST(RenderRegistry, DrawablesJoinWhileLiveAndKeepHierarchyOrder) {
    Engine engine;
    using Names = std::vector<std::string>;
    auto mesh = [&](const char* name, SceneObject* parent = nullptr) {
        return engine.createObject(name, parent)->addComponent<MeshRenderer>();
    };
    MeshRenderer* a = mesh("A");
    SceneObject* b = engine.createObject("B");
    MeshRenderer* b1 = mesh("B1", b);
    mesh("Hidden")->setEnabled(false);
    // Added late: what is live already is adopted.
    auto& model = engine.addSystem<RenderRegistry>(engine);
    MeshRenderer* c = mesh("C");
    MeshRenderer* b2 = mesh("B2", b);  // created last, drawn in its place under B
    auto* line = b->addComponent<LineRenderer>();
    auto* fx = engine.createObject("Fx", b)->addComponent<ParticleEmitter>();
    EXPECT_EQ(names(model.meshes()), (Names{"A", "B/B1", "B/B2", "C"}));
    EXPECT_EQ(names(model.lines()), Names{"B"});
    EXPECT_EQ(names(model.particles()), Names{"B/Fx"});

    const std::uint64_t sorted = model.sorts();
    model.meshes();
    model.cameras();
    EXPECT_EQ(model.sorts(), sorted) << "nothing changed: no new order";

    a->setEnabled(false);
    b1->sceneObject().setActive(false);
    EXPECT_EQ(names(model.meshes()), (Names{"B/B2", "C"}));
    EXPECT_EQ(model.sorts(), sorted) << "leaving keeps the order of the rest";
    a->setEnabled(true);
    b1->sceneObject().setActive(true);
    b->setLayer(4);  // its drawables leave and join again, in place
    EXPECT_EQ(names(model.meshes()), (Names{"A", "B/B1", "B/B2", "C"}));
    EXPECT_EQ(names(model.lines()), Names{"B"});

    a->sceneObject().setParent(&c->sceneObject());
    EXPECT_EQ(names(model.meshes()), (Names{"B/B1", "B/B2", "C", "C/A"}));
    line->setEnabled(false);
    engine.destroy(b2);
    engine.destroyImmediate(&fx->sceneObject());
    engine.frame();
    EXPECT_EQ(names(model.meshes()), (Names{"B/B1", "C", "C/A"}));
    EXPECT_TRUE(model.lines().empty());
    EXPECT_TRUE(model.particles().empty());
}

TEST(Camera, AspectFollowsTheViewportOnTheScreenUntilFixed) {
    Engine engine;
    auto* cam = engine.createObject("Main Camera")->addComponent<Camera>();
    Screen::setSize(1080, 2340);
    cam->viewport = {0, 0.09f, 1, 0.82f};
    EXPECT_NEAR(cam->aspect(), 1080.0f / (0.82f * 2340.0f), 1e-5f);
    cam->setAspect(9.0f / 16.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    cam->resetAspect();
    Screen::setSize(1080, 1920);
    cam->viewport = {};
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    cam->cullingMask = 0;
    EXPECT_FALSE(cam->drawsLayer(0));
}

TEST(LineRenderer, PositionsResizeKeepPointsAndRejectBadIndices) {
    Engine engine;
    auto* obj = engine.createObject("Raser");
    obj->transform().setPosition({10, 0, 0});
    auto* line = obj->addComponent<LineRenderer>();
    line->setPositionCount(2);
    line->setPosition(0, {1, 2, 3});
    line->setPosition(1, {4, 5, 6});
    line->setPosition(2, {7, 8, 9});  // outside: logged, ignored
    EXPECT_TRUE(engine.log().contains("position 2 is outside its 2 points", "render"));
    line->setPosition(-1, {7, 8, 9});
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->getPosition(1).y, 5);

    line->setPositionCount(3);
    EXPECT_EQ(line->getPosition(0).x, 1);
    EXPECT_EQ(line->getPosition(2).z, 0);
    line->setPositionCount(1);
    ASSERT_EQ(line->positions().size(), 1u);
    EXPECT_EQ(line->getPosition(0).z, 3);
    line->setPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);

    line->setPositionCount(1);
    line->setPosition(0, {1, 0, 0});
    line->useWorldSpace = false;  // now follows the object
    EXPECT_FLOAT_EQ(line->worldPositions()[0].x, 11);
}

TEST(RenderModel, RenderersAndEffectsFollowTheirObjects) {
    Engine engine;
    auto* ball = engine.createObject("Sphere");
    auto* mesh = ball->addComponent<MeshRenderer>(Primitive::Sphere, Color{1, 0, 0, 1});
    EXPECT_TRUE(mesh->visible());
    EXPECT_STREQ(primitiveName(mesh->primitive), "Sphere");
    mesh->setEnabled(false);
    EXPECT_FALSE(mesh->visible());

    auto* effect = engine.createObject("Effect")->addComponent<ParticleEmitter>();
    effect->lifetime = 0.5f;
    engine.frame();  // the effect began before the first frame
    EXPECT_TRUE(effect->isPlaying());
    engine.runFrames(29);
    EXPECT_FALSE(effect->isPlaying());  // 0.5 s after it started
    effect->looping = true;
    effect->sceneObject().setActive(false);
    effect->sceneObject().setActive(true);  // starts again
    engine.runFrames(100);
    EXPECT_TRUE(effect->isPlaying());
}

// An effect's frames depend on what it is and where and when it started, never on where it
// lives in memory: two runs of the same play draw the same particles, and two effects of one
// kind that start at different places or times scatter differently.
TEST(ParticleEmitter, ParticlesFollowTheEffectNotItsAddress) {
    auto burst = [](Engine& engine, Vec3 at, int framesBefore) {
        // Unrelated objects before it move it elsewhere in memory.
        for (int i = 0; i < framesBefore; ++i) engine.createObject("Filler");
        engine.runFrames(framesBefore);
        auto* o = engine.createObject("BigExplosion(Clone)");
        o->transform().setPosition(at);
        auto* p = o->addComponent<ParticleEmitter>();
        p->count = 20;
        p->gravity = 9;
        p->ground = 0;
        p->look = ParticleEmitter::Look::Solid;
        return p;
    };
    Engine a, b;
    ParticleEmitter* pa = burst(a, {3, 2, 40}, 3);
    ParticleEmitter* pb = burst(b, {3, 2, 40}, 3);
    EXPECT_EQ(pa->seed(), pb->seed());
    for (int i = 0; i < 20; ++i) {
        const auto qa = pa->particle(i, 0.5f), qb = pb->particle(i, 0.5f);
        EXPECT_EQ(qa.position, qb.position);
        EXPECT_EQ(qa.color, qb.color);
    }
    Engine c, d;
    EXPECT_NE(burst(c, {3, 2, 41}, 3)->seed(), pa->seed()) << "another place";
    EXPECT_NE(burst(d, {3, 2, 40}, 4)->seed(), pa->seed()) << "another time";

    // Rubble falls and comes to rest on the ground; nothing outlives its lifetime.
    for (int i = 0; i < 20; ++i) {
        const auto late = pa->particle(i, 0.99f);
        ASSERT_TRUE(late.alive);
        EXPECT_GE(late.position.y, late.size * 0.5f - 1e-4f);
        EXPECT_FALSE(pa->particle(i, 1.0f).alive);
    }
}

TEST(Camera, WorldPointsLandInTheViewportWhereTheyShow) {
    Engine engine;
    auto* cam = engine.createObject("Ball Camera")->addComponent<Camera>();
    cam->transform().setPosition({1, 2, 3});
    cam->fieldOfView = 60;
    cam->setAspect(0.5f);
    const float up = std::tan(30 * kDeg2Rad) * 10;
    auto centre = cam->worldToViewport({1, 2, 13});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre->y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre->z, 10, 1e-4f);
    auto top = cam->worldToViewport({1, 2 + up, 13});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 1, 1e-4f);
    auto right = cam->worldToViewport({1 + up * 0.5f, 2, 13});  // half as wide as high
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->x, 1, 1e-4f);
    EXPECT_FALSE(cam->worldToViewport({1, 2, -5})) << "behind the camera";
    // Turned to look along +x, the point ahead is what it sees.
    cam->transform().setEulerAngles({0, 90, 0});
    auto ahead = cam->worldToViewport({11, 2, 3});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 0.5f, 1e-4f);
}

}  // namespace
