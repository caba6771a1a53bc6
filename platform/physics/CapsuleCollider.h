#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A capsule along one of the object's axes (direction 0 = x, 1 = y, 2 = z), `height` from tip
// to tip (caps included), `radius` of the caps. The height follows the scale of its own axis,
// the radius the larger absolute scale of the other two.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1)
        : radius_(radius), height_(height), direction_(direction) {}

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    Bounds bounds() const override;
    bool overlapsSphere(Vec3 worldCenter, float radius) const override;

    float worldRadius() const;
    // Half the length of the straight part between the caps' centres, in world units.
    float worldHalfSegment() const;
    // The two ends of the straight part, in world space.
    void worldSegment(Vec3& a, Vec3& b) const;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
