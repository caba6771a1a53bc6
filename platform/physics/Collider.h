#pragma once
// Base of the box, sphere and capsule colliders. A collider is in the physics world while it
// is enabled and its object is active in the hierarchy; it leaves with onDisable and comes
// back (as a new entry, so current overlaps report again) with onEnable.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Bounds.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Entry;
}

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // Offset of the shape from the object's origin, in the object's own (scaled) units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    virtual ColliderShape shape() const = 0;

    // World-space axis-aligned bounds of the shape at the object's current pose and scale.
    virtual Bounds bounds() const = 0;
    // Exact test of the shape against a world-space sphere (touching counts).
    virtual bool overlapsSphere(Vec3 worldCenter, float radius) const = 0;

    // The rigid body on the same object (a collider on a child of a body is a collider of its
    // own, moved with its transform). Null when there is none.
    Rigidbody* attachedRigidbody() const;

    // Order of entry into the physics world (0 while outside it): the overlap query sorts by it.
    std::uint64_t entryOrder() const { return serial_; }

protected:
    // Called by subclasses when the shape's size changes, so the world rebuilds it.
    void shapeChanged();
    // World position of the shape's centre.
    Vec3 worldCenter() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{};
    std::uint64_t serial_ = 0;
    physics_detail::Entry* entry_ = nullptr;
};

}  // namespace platform
