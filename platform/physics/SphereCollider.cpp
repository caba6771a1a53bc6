/*
 * Works out a sphere's world-space bounds and overlaps, both from the scaled radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace platform {

void SphereCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

float SphereCollider::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; mirroring has no effect.
    return std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    float r = worldRadius();
    return {worldCenter(), {r, r, r}};
}

bool SphereCollider::overlapsSphere(Vec3 c, float radius) const {
    float reach = worldRadius() + radius;
    // Squared distances avoid a square root; spheres that just touch count as overlapping.
    return (c - worldCenter()).sqrMagnitude() <= reach * reach;
}

}  // namespace platform
