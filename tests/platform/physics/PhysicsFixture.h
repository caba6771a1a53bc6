#pragma once
// Small scene-building helpers shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace platform;

// Writes down every physics event its object receives, by the other object's name.
struct Recorder : Behaviour {
    std::vector<std::string> triggers;
    std::vector<std::string> contactNames;
    std::vector<Collision> contacts;
    std::function<void(Collider&)> onTrigger;
    void onTriggerEnter(Collider& other) override {
        triggers.push_back(other.sceneObject().name());
        if (onTrigger) onTrigger(other);
    }
    void onContact(const Collision& c) override {
        contactNames.push_back(c.sceneObject->name());
        contacts.push_back(c);
    }
};

// Layers as a stage of the game sets them: debris blocks and balls, named, never meeting.
constexpr int kDebrisLayer = 8;
constexpr int kBallLayer = 9;
inline PhysicsWorld& withStageLayers(PhysicsWorld& w) {
    w.setLayerName(kDebrisLayer, "Debris");
    w.setLayerName(kBallLayer, "Ball");
    w.setLayerCollision(kDebrisLayer, kBallLayer, false);
    return w;
}

struct World {
    Engine engine;
    PhysicsWorld& physics = withStageLayers(engine.addSystem<PhysicsWorld>());

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) physics.fixedStep(engine, 0.02f);
    }

    SceneObject* box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, int layer = 0) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        o->addComponent<BoxCollider>(size);
        return o;
    }
    SceneObject* dynamicBox(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, int layer = 0) {
        SceneObject* o = box(name, pos, size, layer);
        o->addComponent<Rigidbody>();
        return o;
    }
    // A trigger sphere with a body that floats (no gravity), like a pitched ball.
    SceneObject* ball(const std::string& name, Vec3 pos, float radius = 0.5f, int layer = kBallLayer) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        auto* s = o->addComponent<SphereCollider>(radius);
        s->setTrigger(true);
        auto* rb = o->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        return o;
    }
};

inline std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->sceneObject().name());
    return out;
}

}  // namespace physics_test
