#pragma once
// An axis-aligned box in world space: what a collider's bounds() returns.
#include "platform/engine/Math.h"

namespace platform {

struct Bounds {
    Vec3 center{};
    Vec3 extents{};  // half the size on each axis

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

}  // namespace platform
