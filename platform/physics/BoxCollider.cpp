#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace platform {

void BoxCollider::setSize(Vec3 s) {
    if (size_ == s) return;
    size_ = s;
    shapeChanged();
}

Vec3 BoxCollider::worldHalfExtents() const {
    Vec3 s = transform().lossyScale();
    // A mirrored scale such as -2 must not give a negative half extent, since the clamps in
    // overlapsSphere need -h <= h.
    return {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f, std::fabs(size_.z * s.z) * 0.5f};
}

Bounds BoxCollider::bounds() const {
    Quat r = transform().rotation();
    Vec3 h = worldHalfExtents();
    Vec3 ax = r * Vec3{h.x, 0, 0}, ay = r * Vec3{0, h.y, 0}, az = r * Vec3{0, 0, h.z};
    // Each world axis sums what the three turned half axes reach along it.
    Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
           std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {worldCenter(), e};
}

bool BoxCollider::overlapsSphere(Vec3 c, float radius) const {
    // Closest point of the box to the sphere's centre, in the box's own axes.
    Vec3 h = worldHalfExtents();
    Vec3 local = transform().rotation().inverse() * (c - worldCenter());
    Vec3 nearest{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
    return (local - nearest).sqrMagnitude() <= radius * radius;
}

}  // namespace platform
