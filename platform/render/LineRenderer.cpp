/*
 * Stores a line's points and hands them out in world space, while the enable and disable hooks
 * enter the component in the RenderRegistry and take it out again.
 */
#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void LineRenderer::onEnable() {
    // Without a RenderRegistry in the engine the line stays unregistered, with no error.
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void LineRenderer::onDisable() {
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

void LineRenderer::setPositionCount(int n) {
    // Clamped before the cast, since -1 as a size_t would ask for an enormous vector.
    points_.resize(n < 0 ? 0u : static_cast<std::size_t>(n));
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        engine().log().error("render", "line renderer on '" + sceneObject().path() + "': position " +
                                           std::to_string(index) + " is outside its " +
                                           std::to_string(positionCount()) + " points");
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    // Silent, unlike setPosition, and indistinguishable from a point that really lies at the
    // origin.
    if (index < 0 || index >= positionCount()) return Vec3::zero();
    return points_[static_cast<std::size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return points_;
    std::vector<Vec3> out;
    out.reserve(points_.size());
    // Transformed anew on each call, so the result follows the object's current pose.
    for (const Vec3& p : points_) out.push_back(transform().transformPoint(p));
    return out;
}

}  // namespace platform
