#pragma once
// A mesh that bends with a skeleton: every vertex follows up to four joints (scene objects,
// usually the bones of a figure) by its weights, through each joint's inverse bind matrix,
// which takes the mesh's own space (the figure's, at rest) into the joint's. A rigid part is the
// same with one joint, its own object, and an identity bind: it moves with its transform.
//
// Colours come from a small palette, one colour per material of the mesh, each vertex naming
// its entry; an instance can recolour a material by name (the dead of stage 4 share one mesh
// in five sets of clothes).
//
// Like MeshRenderer it is in the engine's RenderRegistry while live (enabled, on an active
// object); headless runs keep the model, and skinnedPosition() gives a vertex where the GPU
// would draw it (platform/render/SkinnedDraw.h draws it in a window).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace platform {

class SceneObject;

// Column-major, as GL reads it.
using Matrix4 = std::array<float, 16>;

struct SkinnedMeshData {
    // What a vertex carries, kFloatsPerVertex floats: position (3), normal (3), four joint
    // indices (as floats), four weights summing to 1, the palette entry.
    static constexpr int kFloatsPerVertex = 15;
    // Joints a draw can take (uniform space in the vertex shader of WebGL 2 / GLES 3).
    static constexpr std::size_t kMaxJoints = 32;
    static constexpr std::size_t kMaxMaterials = 12;

    std::string name;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<std::string> materialNames;
    std::vector<Color> materialColors;
    // One per joint: the figure's space at rest into the joint's.
    std::vector<Matrix4> inverseBind;
    // A dark line round its silhouette, as solid shapes have; off for the face's flat parts.
    bool outline = true;

    std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    std::size_t triangleCount() const { return indices.size() / 3; }
    // Closed and wound alike all over: every edge, its corners taken by where they stand (a
    // seam's vertices are split), is met once each way. Such a mesh's faces turned away from
    // the eye are always behind its own, so a renderer need not draw them; an open one (a
    // skirt, hair, the flat features of a face) is seen from both sides. Worked out each call.
    bool closed() const;
};

class SkinnedMesh : public Component {
public:
    SkinnedMesh() = default;
    SkinnedMesh(std::shared_ptr<const SkinnedMeshData> data, const std::vector<SceneObject*>& joints);

    const std::shared_ptr<const SkinnedMeshData>& data() const { return data_; }
    // The joint objects, by the mesh's joint index (a destroyed one reads as none).
    std::size_t jointCount() const { return joints_.size(); }
    SceneObject* joint(std::size_t i) const;

    // This instance's colours, by material.
    const std::vector<Color>& palette() const { return palette_; }
    // False when the mesh has no material of that name.
    bool setMaterialColor(std::string_view material, Color c);

    // Each joint's world matrix times its inverse bind matrix, 16 floats a joint, into `out`
    // (resized): what the vertex shader multiplies the vertices by.
    void jointMatrices(std::vector<float>& out) const;
    // Where a vertex is drawn now, in the world (the CPU's skinning of it).
    Vec3 skinnedPosition(std::size_t vertex) const;

    bool visible() const { return isActiveAndEnabled() && data_ && !data_->indices.empty(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
    std::shared_ptr<const SkinnedMeshData> data_;
    std::vector<Handle<SceneObject>> joints_;
    std::vector<Color> palette_;
};

// The world matrix of an object (position, rotation, lossy scale), column-major.
Matrix4 worldMatrix(const SceneObject& o);
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
Vec3 transformPoint(const Matrix4& m, Vec3 p);
Matrix4 identityMatrix();

}  // namespace platform
