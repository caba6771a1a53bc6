#pragma once
// Draws SkinnedMeshes (OpenGL ES 3.0 / WebGL 2): skinning in the vertex shader, each vertex
// blending up to four joint matrices (uniforms, at most SkinnedMeshData::kMaxJoints a mesh),
// its colour from the mesh's palette (uniforms too), cel-shaded as the game's shapes are but
// with a lighter shadow side (skin reads as skin, not as a bruise), in the sun's shadow where
// a shadow map is given (ShadowMap::kVertexGlsl, kFragmentGlsl), and outlined the same way:
// the mesh grown along its normals by the outline's width, of which only the far side shows.
//
// A mesh's vertex and index buffers are made the first time it is drawn and kept for the
// context's life (figures are loaded once per process).
//
// Another pass can draw the same meshes with a program of its own (a shadow map's depth, say):
// give its vertex shader the inputs of kVertexInputs (the attributes at those locations, the
// uniform arrays uJoints and uPalette), and call drawGeometry with its locations.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlProgram.h"

namespace platform {

class ShadowMap;
class SkinnedMesh;
struct SkinnedMeshData;

class SkinnedDraw {
public:
    // The vertex shader's inputs the meshes' buffers feed: paste into a program of your own.
    static const char* const kVertexInputs;

    SkinnedDraw() = default;
    ~SkinnedDraw();
    SkinnedDraw(const SkinnedDraw&) = delete;
    SkinnedDraw& operator=(const SkinnedDraw&) = delete;

    // Needs a current context; `header` is its "#version" line.
    bool create(const char* header, std::string& error);

    // Where a program takes the joint matrices and the palette (-1: not used).
    struct Locations {
        int joints = -1;
        int palette = -1;
    };
    // Sets the mesh's joint matrices and palette at `at` on the program in use and draws its
    // triangles. Returns the draw calls made (0 or 1).
    int drawGeometry(const SkinnedMesh& mesh, Locations at);

    // What a camera's view gives the shading.
    struct View {
        const float* viewProj = nullptr;  // 16 floats, column-major
        Vec3 eye{};
        Vec3 lightDir{};
        Color fog{};
        float fogDensity = 0;
        float outlinePerUnit = 0;  // outline width in world units per unit of distance
        // The sun's shadow map the figures are shaded by (on texture unit `shadowUnit`), if any.
        const ShadowMap* shadow = nullptr;
        int shadowUnit = 1;
        bool shadowsOn = false;
    };
    // The meshes, shaded, then the outlines of those that have them. Leaves its program bound.
    int draw(const std::vector<const SkinnedMesh*>& meshes, const View& view);

private:
    struct Buffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        bool closed = false;  // closed and wound alike: its far side is never seen
    };
    bool closed(const SkinnedMesh& mesh);
    const Buffers& buffersOf(const SkinnedMeshData& data);
    void release();

    // The shading program and its uniforms: [0] in full sun, [1] in the sun's shadow map.
    struct Shading {
        GlProgram program;
        Locations at;
        int viewProj = -1, eye = -1, light = -1, fogColor = -1, fogDensity = -1, outline = -1, outlineMax = -1;
    };
    Shading shading_[2];
    std::unordered_map<const SkinnedMeshData*, Buffers> buffers_;
    std::vector<float> joints_;
};

}  // namespace platform
