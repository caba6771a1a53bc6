/*
 * Stores blend-shape channels as lists of frames and blends them into vertex positions.
 * addBlendShapeFrame is the one way in, and its checks (finite positive weights in strictly rising
 * order, offset lists that fit the vertex count) are what lets deformedVertices divide and index
 * without checks of its own.
 */
#include "platform/avatar/BlendShapeMesh.h"

#include <cmath>

namespace platform {

namespace {
// blendShapeName returns a reference, so an index out of range needs a string that outlives the
// call.
const std::string kNoName;
}

bool BlendShapeMesh::addBlendShapeFrame(std::string_view name, float frameWeight, std::vector<Vec3> deltaVertices,
                                        std::vector<Vec3> deltaNormals, std::vector<Vec3> deltaTangents) {
    auto fits = [this](const std::vector<Vec3>& d) { return d.empty() || d.size() == vertices_.size(); };
    if (!std::isfinite(frameWeight) || frameWeight <= 0 || !fits(deltaVertices) || !fits(deltaNormals) ||
        !fits(deltaTangents))
        return false;
    int index = blendShapeIndex(name);
    // back() is valid here, as a channel is created only together with its first frame. An equal
    // weight is refused too, or deformedVertices would divide by zero.
    if (index >= 0 && shapes_[static_cast<std::size_t>(index)].frames.back().weight >= frameWeight) return false;
    if (index < 0) {
        shapes_.push_back(Shape{std::string(name), {}});
        index = static_cast<int>(shapes_.size() - 1);
    }
    shapes_[static_cast<std::size_t>(index)].frames.push_back(
        Frame{frameWeight, std::move(deltaVertices), std::move(deltaNormals), std::move(deltaTangents)});
    return true;
}

const std::string& BlendShapeMesh::blendShapeName(int index) const {
    return index >= 0 && index < blendShapeCount() ? shapes_[static_cast<std::size_t>(index)].name : kNoName;
}

int BlendShapeMesh::blendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        if (shapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Vec3> BlendShapeMesh::deformedVertices(const std::vector<float>& weights) const {
    std::vector<Vec3> out = vertices_;
    auto add = [&out](const std::vector<Vec3>& d, float k) {
        if (d.empty() || k == 0) return;
        for (std::size_t v = 0; v < out.size(); ++v) out[v] += d[v] * k;
    };
    for (std::size_t s = 0; s < shapes_.size() && s < weights.size(); ++s) {
        const float w = weights[s];
        const auto& frames = shapes_[s].frames;
        if (w == 0 || frames.empty()) continue;
        // The two frames around the weight: from nothing up to the first, between neighbours
        // after it, and on along the last two beyond the end.
        std::size_t hi = 0;
        while (hi + 1 < frames.size() && frames[hi].weight < w) ++hi;
        const Frame& b = frames[hi];
        if (hi == 0) {
            add(b.deltaVertices, w / b.weight);
            continue;
        }
        const Frame& a = frames[hi - 1];
        // With frames at 50 and 100, a weight of 75 gives t = 0.5; 120 gives t = 1.4, so the
        // offsets at 50 count -0.4 times and those at 100 count 1.4 times.
        const float t = (w - a.weight) / (b.weight - a.weight);
        add(a.deltaVertices, 1 - t);
        add(b.deltaVertices, t);
    }
    return out;
}

}  // namespace platform
