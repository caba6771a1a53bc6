/*
 * Holds the CPU side of skinning: the matrix helpers, the test for a closed mesh, and the
 * component that ties shared mesh data to one figure's joints and colours. The component turns its
 * joints' current transforms into the matrices the vertex shader blends, and can do the same blend
 * itself for a single vertex. It enters the RenderRegistry when enabled and leaves it when
 * disabled.
 */
#include "platform/render/SkinnedMesh.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

Matrix4 identityMatrix() {
    Matrix4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

// The product applies b first, then a. Row r of column c is at c * 4 + r.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so it suits affine matrices, not projections.
Vec3 transformPoint(const Matrix4& m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The first three columns are the object's scaled axes after rotation, the fourth its position.
// Built this way the axes stay perpendicular, so no shear can appear.
Matrix4 worldMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    const Quat r = t.rotation();
    const Vec3 s = t.lossyScale(), p = t.position();
    const Vec3 x = r * Vec3{s.x, 0, 0}, y = r * Vec3{0, s.y, 0}, z = r * Vec3{0, 0, s.z};
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
}

bool SkinnedMeshData::closed() const {
    if (indices.empty()) return false;
    using Point = std::tuple<long, long, long>;
    // Within a tenth of a millimetre is the same place.
    auto at = [&](std::uint32_t i) {
        const float* v = &vertices[static_cast<std::size_t>(i) * kFloatsPerVertex];
        // Rounding puts 0.12341 and 0.12344 both at 1234, which joins the split vertices of a
        // seam.
        return Point{std::lround(v[0] * 1e4f), std::lround(v[1] * 1e4f), std::lround(v[2] * 1e4f)};
    };
    std::map<std::pair<Point, Point>, int> edges;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Point c[3] = {at(indices[t]), at(indices[t + 1]), at(indices[t + 2])};
        // Edges keep their direction: a triangle A, B, C adds AB, BC and CA, and a neighbour wound
        // alike across AB adds BA.
        for (int k = 0; k < 3; ++k) ++edges[{c[k], c[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        // The counts must agree, not just exist: an edge shared by four faces passes with two each
        // way, while a border edge has no way back and fails.
        if (back == edges.end() || back->second != count) return false;
    }
    return true;
}

SkinnedMesh::SkinnedMesh(std::shared_ptr<const SkinnedMeshData> data, const std::vector<SceneObject*>& joints)
    : data_(std::move(data)) {
    joints_.reserve(joints.size());
    for (SceneObject* j : joints) joints_.emplace_back(j);
    // The palette is a copy, so recolouring one instance leaves the others sharing the data as
    // they were.
    if (data_) palette_ = data_->materialColors;
}

SceneObject* SkinnedMesh::joint(std::size_t i) const {
    return i < joints_.size() ? joints_[i].get() : nullptr;
}

bool SkinnedMesh::setMaterialColor(std::string_view material, Color c) {
    if (!data_) return false;
    // The first material of that name is the one recoloured.
    for (std::size_t i = 0; i < data_->materialNames.size() && i < palette_.size(); ++i)
        if (data_->materialNames[i] == material) {
            palette_[i] = c;
            return true;
        }
    return false;
}

void SkinnedMesh::jointMatrices(std::vector<float>& out) const {
    out.resize(joints_.size() * 16);
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        // A joint that is gone leaves its vertices where the mesh's own object is.
        const SceneObject* o = joints_[j].get();
        const Matrix4 world = worldMatrix(o ? *o : sceneObject());
        // A joint without an inverse bind matrix is treated as if it were the identity.
        const Matrix4 m = j < data_->inverseBind.size() ? multiply(world, data_->inverseBind[j]) : world;
        std::copy(m.begin(), m.end(), out.begin() + static_cast<std::ptrdiff_t>(j * 16));
    }
}

// Gives the zero vector when there is no data or no such vertex. Each call works out all the
// joints' matrices, which adds up in a loop over many vertices.
Vec3 SkinnedMesh::skinnedPosition(std::size_t vertex) const {
    if (!data_ || vertex >= data_->vertexCount()) return {};
    std::vector<float> joints;
    jointMatrices(joints);
    const float* v = data_->vertices.data() + vertex * SkinnedMeshData::kFloatsPerVertex;
    const Vec3 p{v[0], v[1], v[2]};
    Vec3 out{};
    for (int k = 0; k < 4; ++k) {
        // After position and normal (floats 0 to 5) come the joint indices at 6 to 9 and the
        // weights at 10 to 13.
        const float w = v[10 + k];
        const auto j = static_cast<std::size_t>(v[6 + k]);
        if (w == 0 || j >= joints_.size()) continue;
        Matrix4 m;
        std::copy_n(joints.begin() + static_cast<std::ptrdiff_t>(j * 16), 16, m.begin());
        out += transformPoint(m, p) * w;
    }
    return out;
}

void SkinnedMesh::onEnable() {
    // The engine may have no registry, in which case there is nothing to join.
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void SkinnedMesh::onDisable() {
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

}  // namespace platform
