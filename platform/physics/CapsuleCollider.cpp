#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace platform {

namespace {
float axisOf(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 2 ? v.z : v.y;
}
Vec3 unitAxis(int axis) {
    return axis == 0 ? Vec3::right() : axis == 2 ? Vec3::forward() : Vec3::up();
}
}  // namespace

void CapsuleCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    shapeChanged();
}

float CapsuleCollider::worldRadius() const {
    Vec3 s = transform().lossyScale();
    float a = 0, b = 0;
    if (direction_ == 0) {
        a = s.y, b = s.z;
    } else if (direction_ == 2) {
        a = s.x, b = s.y;
    } else {
        a = s.x, b = s.z;
    }
    return std::fabs(radius_) * std::max(std::fabs(a), std::fabs(b));
}

float CapsuleCollider::worldHalfSegment() const {
    float len = std::fabs(height_ * axisOf(transform().lossyScale(), direction_));
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. If the caps use up the whole height,
    // the result is 0 and the capsule becomes a sphere.
    return std::max(0.0f, len * 0.5f - worldRadius());
}

void CapsuleCollider::worldSegment(Vec3& a, Vec3& b) const {
    Vec3 c = worldCenter();
    Vec3 d = transform().rotation() * (unitAxis(direction_) * worldHalfSegment());
    a = c - d;
    b = c + d;
}

Bounds CapsuleCollider::bounds() const {
    Vec3 a, b;
    worldSegment(a, b);
    float r = worldRadius();
    Vec3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    Vec3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // The box around the two cap centres, grown by the radius on each axis.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vec3{r, r, r}};
}

bool CapsuleCollider::overlapsSphere(Vec3 c, float radius) const {
    Vec3 a, b;
    worldSegment(a, b);
    Vec3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // t is the nearest point's place along the segment, 0 at a and 1 at b; a segment without
    // length would divide by zero, so it uses a.
    float t = len2 > 0 ? std::clamp(Vec3::dot(c - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    float reach = worldRadius() + radius;
    return (c - (a + ab * t)).sqrMagnitude() <= reach * reach;
}

}  // namespace platform
