#pragma once
// A renderer of a mesh with blend shapes: it holds the weight of each of the mesh's channels
// (0 to 100), which animations key by channel name (AnimatedValues) and the lip sync writes by
// index. The GL renderer draws the game's primitive shapes only, so this one puts nothing on
// screen; the face bridge's stand-by mesh has no vertices anyway, and a mesh with vertices
// gives its deformed shape through deformedVertices().
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatedValues.h"
#include "platform/avatar/BlendShapeMesh.h"
#include "platform/engine/Component.h"

namespace platform {

class SkinnedMeshRenderer : public Component, public AnimatedValues {
public:
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(std::shared_ptr<const BlendShapeMesh> mesh) { setSharedMesh(std::move(mesh)); }

    // A new mesh starts with every weight at 0.
    void setSharedMesh(std::shared_ptr<const BlendShapeMesh> mesh);
    const std::shared_ptr<const BlendShapeMesh>& sharedMesh() const { return mesh_; }

    int blendShapeCount() const { return static_cast<int>(weights_.size()); }
    // 0 for an index out of range.
    float getBlendShapeWeight(int index) const;
    // Ignored for an index out of range; a non-number counts as 0.
    void setBlendShapeWeight(int index, float weight);
    const std::vector<float>& weights() const { return weights_; }

    std::vector<Vec3> deformedVertices() const;

    // AnimatedValues: the channels by their blend-shape names.
    int animatedChannel(std::string_view name) const override;
    float animatedValue(int channel) const override { return getBlendShapeWeight(channel); }
    void setAnimatedValue(int channel, float value) override { setBlendShapeWeight(channel, value); }

private:
    std::shared_ptr<const BlendShapeMesh> mesh_;
    std::vector<float> weights_;
};

}  // namespace platform
