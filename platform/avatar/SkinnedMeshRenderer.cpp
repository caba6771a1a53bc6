/*
 * Holds one weight per channel of a shared mesh and hands them to the mesh to get the deformed
 * vertices.
 */
#include "platform/avatar/SkinnedMeshRenderer.h"

#include <cmath>

namespace platform {

void SkinnedMeshRenderer::setSharedMesh(std::shared_ptr<const BlendShapeMesh> mesh) {
    mesh_ = std::move(mesh);
    // Sized only here: a channel added to the mesh later has no weight, so reads give 0 and writes
    // are ignored until the mesh is set again.
    weights_.assign(mesh_ ? static_cast<std::size_t>(mesh_->blendShapeCount()) : 0u, 0.0f);
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    return index >= 0 && index < blendShapeCount() ? weights_[static_cast<std::size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) return;
    // Not clamped, since the mesh extrapolates beyond its last frame.
    weights_[static_cast<std::size_t>(index)] = std::isnan(weight) ? 0.0f : weight;
}

std::vector<Vec3> SkinnedMeshRenderer::deformedVertices() const {
    return mesh_ ? mesh_->deformedVertices(weights_) : std::vector<Vec3>{};
}

int SkinnedMeshRenderer::animatedChannel(std::string_view name) const {
    return mesh_ ? mesh_->blendShapeIndex(name) : -1;
}

}  // namespace platform
