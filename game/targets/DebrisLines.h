#pragma once
// The three straight lines of debris blocks laid through the centre of a crushed box: along x,
// then z, then y, one block every `step` units while the offset stays below the box's size.
#include <functional>

#include "platform/engine/Math.h"

namespace game {

struct DebrisLines {
    // `place` puts one block at a world position; returning false stops the whole lay-out
    // (the pool has run dry). Returns the number of blocks placed.
    static int lay(platform::Vec3 size, platform::Vec3 centre, float step,
                   const std::function<bool(platform::Vec3)>& place);
};

}  // namespace game
