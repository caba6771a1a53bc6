#include "game/targets/DebrisLines.h"

namespace game {

int DebrisLines::lay(platform::Vec3 size, platform::Vec3 c, float step,
                     const std::function<bool(platform::Vec3)>& place) {
    using platform::Vec3;
    if (!(step > 0)) return 0;
    int placed = 0;
    // The offset accumulates in single precision, as the lines always have: with step 0.1 the
    // count at a boundary follows the float sum, not the decimal one.
    auto line = [&](float extent, auto at) {
        for (float h = 0; h < extent; h += step) {
            if (!place(at(h - extent / 2))) return false;
            ++placed;
        }
        return true;
    };
    if (!line(size.x, [&](float o) { return Vec3{c.x + o, c.y, c.z}; })) return placed;
    if (!line(size.z, [&](float o) { return Vec3{c.x, c.y, c.z + o}; })) return placed;
    line(size.y, [&](float o) { return Vec3{c.x, c.y + o, c.z}; });
    return placed;
}

}  // namespace game
