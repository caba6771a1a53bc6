/*
 * Walks a box's three axes and hands each block position to the caller's callback, while lookOf
 * and tint carry the target's colour over to the blocks.
 */
#include "game/targets/DebrisLines.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace game {

int DebrisLines::lay(platform::Vec3 size, platform::Vec3 c, float step,
                     const std::function<bool(platform::Vec3)>& place) {
    using platform::Vec3;
    // The negated test also refuses a NaN step; a zero step would never advance the loop below.
    if (!(step > 0)) return 0;
    int placed = 0;
    // The offset accumulates in single precision, as the lines always have: with step 0.1 the
    // count at a boundary follows the float sum, not the decimal one.
    auto line = [&](float extent, auto at) {
        // Extent 3 with step 1 gives offsets -1.5, -0.5 and 0.5: the low face gets a block, the
        // high face none. An extent of zero or less lays nothing.
        for (float h = 0; h < extent; h += step) {
            if (!place(at(h - extent / 2))) return false;
            ++placed;
        }
        return true;
    };
    if (!line(size.x, [&](float o) { return Vec3{c.x + o, c.y, c.z}; })) return placed;
    if (!line(size.z, [&](float o) { return Vec3{c.x, c.y, c.z + o}; })) return placed;
    // The result can be ignored here, as no line follows.
    line(size.y, [&](float o) { return Vec3{c.x, c.y + o, c.z}; });
    return placed;
}

const platform::MeshRenderer* DebrisLines::lookOf(const platform::SceneObject& target) {
    if (auto* m = target.getComponent<platform::MeshRenderer>()) return m;
    if (const platform::SceneObject* p = target.parent())
        if (auto* m = p->getComponent<platform::MeshRenderer>()) return m;
    // Reached only when neither the target nor its direct parent has a renderer.
    for (const platform::SceneObject* c : target.children())
        if (auto* m = c->getComponent<platform::MeshRenderer>()) return m;
    return nullptr;
}

void DebrisLines::tint(platform::SceneObject& block, const platform::MeshRenderer* look) {
    if (!look) return;
    if (auto* drawn = block.getComponent<platform::MeshRenderer>())
        drawn->color = {look->color.r, look->color.g, look->color.b, 1};
}

}  // namespace game
