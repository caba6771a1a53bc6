#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A box of `size` in the object's own units, centred at `center`; scaled by the lossy scale.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size) : size_(size) {}

    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    ColliderShape shape() const override { return ColliderShape::Box; }
    Bounds bounds() const override;
    bool overlapsSphere(Vec3 worldCenter, float radius) const override;

    // Half extents in world units (size × |lossy scale| ÷ 2).
    Vec3 worldHalfExtents() const;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace platform
