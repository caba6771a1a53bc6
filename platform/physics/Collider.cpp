#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::~Collider() = default;

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    if (center_ == c) return;
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Only a collider in the world has something to rebuild; the rest read their fields when
    // they enter.
    if (!entry_ || !isActiveAndEnabled()) return;
    if (auto* w = engine().system<PhysicsWorld>()) w->refreshObject(sceneObject());
}

Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center_);
}

Rigidbody* Collider::attachedRigidbody() const {
    return sceneObject().getComponent<Rigidbody>();
}

void Collider::onEnable() {
    if (auto* w = engine().system<PhysicsWorld>()) {
        // Takes a new serial before the rebuild, because refreshObject keeps any serial that is
        // not 0.
        w->colliderEntering(*this);
        w->refreshObject(sceneObject());
    }
}

void Collider::onDisable() {
    // Passed as the leaving component, so its entry is dropped and not built again. Clearing the
    // serial afterwards makes events already collected for this stay fail their check.
    if (auto* w = engine().system<PhysicsWorld>()) w->refreshObject(sceneObject(), this);
    serial_ = 0;
}

}  // namespace platform
