#pragma once
// The three straight lines of debris blocks laid through the centre of a crushed box: along x,
// then z, then y, one block every `step` units while the offset stays below the box's size.
#include <functional>

#include "platform/engine/Math.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace game {

struct DebrisLines {
    // `place` puts one block at a world position; returning false stops the whole lay-out
    // (the pool has run dry). Returns the number of blocks placed.
    static int lay(platform::Vec3 size, platform::Vec3 centre, float step,
                   const std::function<bool(platform::Vec3)>& place);

    // The drawing a target is seen in (its own renderer, its parent's or its first child's),
    // so its rubble falls in its own colour; none for a target drawn by nothing.
    static const platform::MeshRenderer* lookOf(const platform::SceneObject& target);
    // Gives a debris block the colour of `look` (opaque); nothing without one. Drawing only.
    static void tint(platform::SceneObject& block, const platform::MeshRenderer* look);
};

}  // namespace game
