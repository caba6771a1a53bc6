#pragma once
// A simulated body on a scene object. It takes its shape from the first live collider on the
// same object; with no collider it moves as a point (gravity, forces, velocity) that touches
// nothing. Kinematic bodies follow their transform and are not moved by gravity or forces.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class PhysicsWorld;
namespace physics_detail {
struct Entry;
}

enum class ForceMode {
    Force,           // continuous: velocity += force × step ÷ mass, in the next step
    Acceleration,    // velocity += value × step, in the next step
    Impulse,         // velocity += value ÷ mass, in the next step
    VelocityChange,  // velocity += value, in the next step
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);

    // Rotation stays as the transform has it; forces and contacts only move the body.
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    // Linear and angular damping per second (0 to 1).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // Added up and applied at the start of the next physics step, then cleared.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed(bool rebuild);

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Kept here while the body is outside the physics world.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    // Pending for the next step.
    Vec3 pendingForce_{};         // newtons: scaled by step ÷ mass
    Vec3 pendingAcceleration_{};  // scaled by step
    Vec3 pendingImpulse_{};       // scaled by 1 ÷ mass
    Vec3 pendingVelocity_{};
    bool hasPending_ = false;
    std::uint64_t serial_ = 0;
    physics_detail::Entry* entry_ = nullptr;
};

}  // namespace platform
