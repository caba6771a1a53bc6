#pragma once
// A mesh's vertices with blend-shape channels: each channel has a name and one or more frames,
// a frame being the offsets of every vertex (and of its normal and tangent) at the frame's
// weight. The stand-by mesh of the face bridge has no vertices at all, only named channels;
// meshes with vertices deform as usual (deformedVertices).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class BlendShapeMesh {
public:
    struct Frame {
        float weight = 100;  // the channel weight at which the offsets apply in full
        std::vector<Vec3> deltaVertices, deltaNormals, deltaTangents;
    };
    struct Shape {
        std::string name;
        std::vector<Frame> frames;  // by rising weight
    };

    BlendShapeMesh() = default;
    explicit BlendShapeMesh(std::vector<Vec3> vertices) : vertices_(std::move(vertices)) {}
    static std::shared_ptr<BlendShapeMesh> make(std::vector<Vec3> vertices = {}) {
        return std::make_shared<BlendShapeMesh>(std::move(vertices));
    }

    std::size_t vertexCount() const { return vertices_.size(); }
    const std::vector<Vec3>& vertices() const { return vertices_; }

    // Adds a frame to the named channel, making the channel when it is new. Offsets are one
    // per vertex, or empty for none; a frame whose offsets do not match the vertex count, or
    // whose weight is not above the channel's last frame, is refused (false).
    bool addBlendShapeFrame(std::string_view name, float frameWeight, std::vector<Vec3> deltaVertices = {},
                            std::vector<Vec3> deltaNormals = {}, std::vector<Vec3> deltaTangents = {});

    int blendShapeCount() const { return static_cast<int>(shapes_.size()); }
    // The channel's name; empty for an index out of range.
    const std::string& blendShapeName(int index) const;
    // Index of the named channel, or -1.
    int blendShapeIndex(std::string_view name) const;
    const std::vector<Shape>& shapes() const { return shapes_; }

    // The vertices under the given channel weights (by channel index; missing ones count 0).
    // Between frames the offsets blend linearly; below the first frame they scale from zero.
    std::vector<Vec3> deformedVertices(const std::vector<float>& weights) const;

private:
    std::vector<Vec3> vertices_;
    std::vector<Shape> shapes_;
};

}  // namespace platform
