#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A sphere of `radius` centred at `center`; the radius grows with the largest absolute scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void setRadius(float r);

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Bounds bounds() const override;
    bool overlapsSphere(Vec3 worldCenter, float radius) const override;

    float worldRadius() const;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
