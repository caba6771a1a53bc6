/*
 * Keeps a body's settings and passes changes on to the physics world while the body has an entry
 * there. Setters store a new setting and ask for a rebuild; forces only add to pending sums and
 * wake the body, and the world applies them in its next step. Velocities are read from the world
 * while there is an entry, and from the stored fields otherwise.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Rigidbody::~Rigidbody() = default;

// Without an entry nothing is sent: the new value just waits in its field.
void Rigidbody::changed(bool rebuild) {
    if (!entry_) return;
    PhysicsWorld* w = engine().system<PhysicsWorld>();
    if (!w) return;
    if (rebuild) {
        w->bodyChanged(*this);
    } else {
        w->wake(*this);
    }
}

void Rigidbody::setMass(float m) {
    // A zero or negative mass would make the body static and the force law meaningless.
    m = std::max(m, 1e-6f);
    // Compared after the clamp: setting 0 and then -5 gives 1e-6 both times, so the second call
    // causes no rebuild.
    if (mass_ == m) return;
    mass_ = m;
    changed(true);
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed(true);
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    changed(true);
}

void Rigidbody::setFreezeRotation(bool on) {
    if (freezeRotation_ == on) return;
    freezeRotation_ = on;
    changed(true);
}

void Rigidbody::setDrag(float d) {
    d = std::clamp(d, 0.0f, 1.0f);
    if (drag_ == d) return;
    drag_ = d;
    changed(true);
}

void Rigidbody::setAngularDrag(float d) {
    d = std::clamp(d, 0.0f, 1.0f);
    if (angularDrag_ == d) return;
    angularDrag_ = d;
    changed(true);
}

Vec3 Rigidbody::velocity() const {
    if (entry_)
        if (PhysicsWorld* w = engine().system<PhysicsWorld>()) return w->bodyVelocity(*this);
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // Stored in either case, so a body outside the world still reports the velocity it was given.
    velocity_ = v;
    if (entry_)
        if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->setBodyVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const {
    if (entry_)
        if (PhysicsWorld* w = engine().system<PhysicsWorld>()) return w->bodyAngularVelocity(*this);
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 wv) {
    angularVelocity_ = wv;
    if (entry_)
        if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->setBodyAngularVelocity(*this, wv);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // Each mode has its own sum because the step scales them differently. With mass 2 and a step
    // of 0.02, a value of 10 adds 0.1 as Force, 0.2 as Acceleration, 5 as Impulse and 10 as
    // VelocityChange.
    switch (mode) {
    case ForceMode::Force:
        pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        pendingAcceleration_ += force;
        break;
    case ForceMode::Impulse:
        pendingImpulse_ += force;
        break;
    case ForceMode::VelocityChange:
        pendingVelocity_ += force;
        break;
    }
    hasPending_ = true;
    // A sleeping body would not be integrated: wake it so the force is not lost.
    changed(false);
}

bool Rigidbody::isSleeping() const {
    if (entry_)
        if (PhysicsWorld* w = engine().system<PhysicsWorld>()) return w->bodySleeping(*this);
    return false;
}

void Rigidbody::wakeUp() {
    changed(false);
}

void Rigidbody::onEnable() {
    if (auto* w = engine().system<PhysicsWorld>()) w->refreshObject(sceneObject());
}

void Rigidbody::onDisable() {
    if (auto* w = engine().system<PhysicsWorld>()) w->refreshObject(sceneObject(), this);
}

}  // namespace platform
