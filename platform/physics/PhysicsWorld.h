#pragma once
// The physics system: a Bullet world behind a small interface. The engine set-up adds it
// (Systems::Physics, platform/setup/EngineSetup.h); colliders and rigid bodies find it
// themselves.
//
// Each fixed step: transforms the game moved are pushed to the world (bodies are checked one
// by one; static colliders are pushed when their transform reports a move, its own or a
// parent's, so scenery costs a step nothing while it stays put); pending forces become
// velocity changes; the world steps once by exactly dt; dynamic bodies write their poses back;
// then trigger-enter and contact-enter events go to the behaviours of both objects, ordered by
// the two colliders' entry order. Events are collected first and sent after the step, so a
// handler may destroy, deactivate or create objects: each event checks that both colliders
// are still in the world (and the same entries) right before it is sent.
//
// Pairs: a contact pair needs at least one dynamic body; a pair with a trigger in it needs at
// least one rigid body (dynamic or kinematic) on either side, and a trigger meeting a trigger
// reports as well. Colliders without a body never meet each other. Layers filter every pair
// and the overlap query.
//
// A body takes its shape from the first live collider on its own object. Further colliders on
// that object follow it (kinematically, one step behind) and report triggers for it, but do
// not push. Colliders on child objects are colliders of their own that follow their transforms.
// Colliders and bodies that went live before the world was added join at its first step.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/System.h"

namespace platform {

class Collider;
class Component;
class Rigidbody;
class SceneObject;

class PhysicsWorld : public System {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    static constexpr int kDefaultLayer = 0;
    static std::uint32_t layerMask(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

    PhysicsWorld();
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Layers 0..31. The engine's own are named ("Default" 0, "TransparentFX" 1, "Ignore
    // Raycast" 2, "Water" 4, "UI" 5); a game names the ones it uses, and sets which of them
    // meet, when it builds its scenes. Names and the matrix belong to this world.
    void setLayerName(int layer, std::string_view name);
    // Layer number of a name, or -1.
    int layerNamed(std::string_view name) const;
    // Name of a layer, or "" for an unnamed one.
    std::string_view layerName(int layer) const;

    // The collision matrix: every pair of layers collides until told otherwise.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Colliders whose shapes overlap the sphere (exact shape tests), in order of entry into the
    // world. Transforms moved since the last step are taken into account.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);

    struct RaycastHit {
        Collider* collider = nullptr;
        Vec3 point{};
        Vec3 normal{};
        float distance = 0;
    };
    // The nearest collider along the ray within maxDistance (triggers skipped unless asked).
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kAllLayers,
                 bool includeTriggers = false);

    // Number of collision objects in the Bullet world, static colliders included (for tests
    // and diagnostics).
    std::size_t bodyCount() const;
    // Number of fixed steps run.
    std::uint64_t stepCount() const;

    void fixedStep(Engine& engine, float dt) override;
    // Each scene starts in a fresh Bullet world (see the .cpp).
    void sceneUnloaded(Engine& engine) override;

    // --- For the physics components -------------------------------------------------------
    // Rebuilds the world entries of an object after one of its colliders or bodies changed.
    // `leaving` is a component that is on its way out and must not be counted.
    void refreshObject(SceneObject& obj, const Component* leaving = nullptr);
    // A collider that enters the world anew gets a fresh entry order.
    void colliderEntering(Collider& c);
    void bodyChanged(Rigidbody& rb);
    void wake(Rigidbody& rb);
    Vec3 bodyVelocity(const Rigidbody& rb) const;
    Vec3 bodyAngularVelocity(const Rigidbody& rb) const;
    void setBodyVelocity(Rigidbody& rb, Vec3 v);
    void setBodyAngularVelocity(Rigidbody& rb, Vec3 w);
    bool bodySleeping(const Rigidbody& rb) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
