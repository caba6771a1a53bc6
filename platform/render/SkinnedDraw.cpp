/*
 * Skins meshes on the GPU and draws them cel-shaded, then draws a dark outline round those that
 * have one. The shader sources below are joined into two programs by create(), one that looks up
 * the sun's shadow map and one that does not, and draw() picks between them for each view. Both
 * passes go through drawGeometry(), which fetches the mesh's buffers, uploads its current joints
 * and palette, and issues the draw call. Buffers are filled on first use and kept in a map by the
 * address of the mesh data, so instances sharing data share buffers. A GL context must be current
 * throughout, and create() must have succeeded before draw() is called.
 */
#include "platform/render/SkinnedDraw.h"

#include <GLES3/gl3.h>

#include <string>

#include "platform/render/ShadowMap.h"
#include "platform/render/SkinnedMesh.h"

namespace platform {

// The five attributes must keep the order, sizes and locations that buffersOf() sets up, and the
// array lengths must match kMaxJoints (32) and kMaxMaterials (12). skinMatrix() blends whole
// matrices, so weights that do not sum to 1 would also scale the position's w. Joint numbers
// arrive as floats and are cut to ints.
const char* const SkinnedDraw::kVertexInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aJoints;
layout(location = 3) in vec4 aWeights;
layout(location = 4) in float aMaterial;
uniform mat4 uJoints[32];
uniform vec4 uPalette[12];
mat4 skinMatrix() {
    return uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
           uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
}
)";

namespace {

// One shader serves both passes, with uOutline choosing. In the outline pass the width grows with
// distance up to the cap: at 0.002 per unit, a vertex 3 units away moves out 0.006, while one 10
// units away would move 0.02 and is held to 0.008. The push happens after skinning, in world
// space, so a joint's scale does not change the line's width.
const char* kVertexMain = R"(
uniform mat4 uViewProj;
uniform vec3 uEye;
// 0 for the shapes; in the outline pass, its width per unit of distance and its widest.
uniform float uOutline;
uniform float uOutlineMax;
out vec3 vNormal;
out vec4 vColor;
out vec3 vFromEye;
out vec3 vShadow;
void main() {
    mat4 skin = skinMatrix();
    vec4 wp = skin * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
    if (uOutline > 0.0) wp.xyz += n * min(uOutline * length(wp.xyz - uEye), uOutlineMax);
    vNormal = n;
    vColor = uPalette[int(aMaterial + 0.5)];
    vFromEye = wp.xyz - uEye;
#ifdef SHADOWED
    vShadow = shadowCoord(wp.xyz, n);
#else
    vShadow = vec3(0.0);
#endif
    gl_Position = uViewProj * wp;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vFromEye;
in vec3 vShadow;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uOutline;
out vec4 fragColor;
void main() {
    float fog = clamp(1.0 - exp(-uFogDensity * length(vFromEye)), 0.0, 1.0);
    if (uOutline > 0.0) {
        fragColor = vec4(mix(vColor.rgb * 0.25, uFogColor, fog), 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    // The game's two steps of light, the shadow side lighter, as the 2D pictures shade.
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float band = smoothstep(0.1, 0.2, diffuse) * 0.75 + smoothstep(0.6, 0.68, diffuse) * 0.25;
#ifdef SHADOWED
    // In the sun's shadow (a building's, the pitcher's, her cap's) the shadow side's shade.
    band *= sunLight(vShadow);
#endif
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.76 + 0.08 * sky + 0.2 * band);
    fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

// 15 floats of 4 bytes: 60 bytes from one vertex to the next.
constexpr int kStride = SkinnedMeshData::kFloatsPerVertex * static_cast<int>(sizeof(float));

}  // namespace

// The context the buffers were made in must still be current here, since release() calls GL.
SkinnedDraw::~SkinnedDraw() {
    release();
}

void SkinnedDraw::release() {
    for (auto& [data, b] : buffers_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    // Forgetting the names lets a later draw make new buffers instead of binding deleted ones.
    buffers_.clear();
}

bool SkinnedDraw::create(const char* header, std::string& error) {
    for (int shadowed = 0; shadowed < 2; ++shadowed) {
        Shading& p = shading_[shadowed];
        // Both stages get the define, so the vertex shader fills vShadow in just the program whose
        // fragment shader reads it.
        std::string vertex = shadowed ? "#define SHADOWED\n" : "";
        std::string fragment = vertex;
        // GLSL needs a function declared before it is called, so skinMatrix() and shadowCoord()
        // come ahead of the main that uses them.
        vertex.append(kVertexInputs).append(ShadowMap::kVertexGlsl).append(kVertexMain);
        fragment.append(ShadowMap::kFragmentGlsl).append(kFragment);
        if (!p.program.build(header, vertex.c_str(), fragment.c_str(), error)) {
            error.insert(0, "skinned meshes: ");
            return false;
        }
        p.at.joints = p.program.uniform("uJoints");
        p.at.palette = p.program.uniform("uPalette");
        p.viewProj = p.program.uniform("uViewProj");
        p.eye = p.program.uniform("uEye");
        p.light = p.program.uniform("uLightDir");
        p.fogColor = p.program.uniform("uFogColor");
        p.fogDensity = p.program.uniform("uFogDensity");
        p.outline = p.program.uniform("uOutline");
        p.outlineMax = p.program.uniform("uOutlineMax");
    }
    return true;
}

// Makes the vertex array and buffers on the first call for this data. Later changes to the
// vertices or indices would not reach the GPU.
const SkinnedDraw::Buffers& SkinnedDraw::buffersOf(const SkinnedMeshData& data) {
    auto it = buffers_.find(&data);
    if (it != buffers_.end()) return it->second;
    Buffers b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is recorded in the vertex array, so it has to be bound while
    // b.vao is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const int sizes[] = {3, 3, 4, 4, 1};
    int offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        // Offsets are counted in floats and turned into bytes: 0, 12, 24, 40 and 56. The call also
        // records the GL_ARRAY_BUFFER bound at this moment.
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kStride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                              reinterpret_cast<const void*>(static_cast<std::size_t>(offset) * sizeof(float)));
        offset += sizes[a];
    }
    glBindVertexArray(0);
    b.count = static_cast<int>(data.indices.size());
    // closed() sorts every edge of the mesh, too slow to repeat each frame, so its answer is kept
    // with the buffers.
    b.closed = data.closed();
    // References to unordered_map elements survive a rehash, so the result stays good while other
    // meshes are added.
    return buffers_.emplace(&data, b).first->second;
}

// False as well for a mesh with no data or no triangles; draw() then passes it to drawGeometry(),
// which returns 0.
bool SkinnedDraw::closed(const SkinnedMesh& mesh) {
    const auto& data = mesh.data();
    return data && !data->indices.empty() && buffersOf(*data).closed;
}

int SkinnedDraw::drawGeometry(const SkinnedMesh& mesh, Locations at) {
    const auto& data = mesh.data();
    if (!data || data->indices.empty()) return 0;
    const Buffers& b = buffersOf(*data);
    mesh.jointMatrices(joints_);
    // The matrices are already column-major, hence GL_FALSE for the transpose.
    if (at.joints >= 0 && !joints_.empty())
        glUniformMatrix4fv(at.joints, static_cast<GLsizei>(joints_.size() / 16), GL_FALSE, joints_.data());
    if (at.palette >= 0) {
        // The full array is sent each time, with zeros past the palette's end, so no colours of
        // the mesh drawn before remain.
        float colours[SkinnedMeshData::kMaxMaterials * 4] = {};
        const auto& p = mesh.palette();
        for (std::size_t i = 0; i < p.size() && i < SkinnedMeshData::kMaxMaterials; ++i) {
            colours[i * 4] = p[i].r, colours[i * 4 + 1] = p[i].g, colours[i * 4 + 2] = p[i].b,
                        colours[i * 4 + 3] = p[i].a;
        }
        glUniform4fv(at.palette, static_cast<GLsizei>(SkinnedMeshData::kMaxMaterials), colours);
    }
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    return 1;
}

// Sets blending, depth writes and culling itself but takes the depth test from the caller. An
// outlined mesh counts as two draw calls.
int SkinnedDraw::draw(const std::vector<const SkinnedMesh*>& meshes, const View& view) {
    if (meshes.empty()) return 0;
    // Without the sun's map (the face view), a program that pays for no lookup of it.
    const bool shadowed = view.shadow && view.shadowsOn;
    const Shading& p = shading_[shadowed ? 1 : 0];
    // glUniform calls act on the program in use, so this comes before them all.
    p.program.use();
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj);
    glUniform3f(p.eye, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(p.light, view.lightDir.x, view.lightDir.y, view.lightDir.z);
    glUniform3f(p.fogColor, view.fog.r, view.fog.g, view.fog.b);
    glUniform1f(p.fogDensity, view.fogDensity);
    if (shadowed) view.shadow->setUniforms(p.program, view.shadowUnit, true);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int calls = 0;
    // Zero selects the shaded branch in both shader stages.
    glUniform1f(p.outline, 0.0f);
    // The closed meshes (the body, the head, a hat) without their far sides, then the open
    // ones from both sides. Loaded into the game's left-handed frame, a face seen from outside
    // winds clockwise in the window, as the renderer's shapes do.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const SkinnedMesh* m : meshes)
        if (closed(*m)) calls += drawGeometry(*m, p.at);
    glDisable(GL_CULL_FACE);
    for (const SkinnedMesh* m : meshes)
        if (!closed(*m)) calls += drawGeometry(*m, p.at);
    // A figure's line: as thin as the shapes' and never wider than 8 mm, so fingers and a
    // ponytail keep theirs.
    // Only its far side shows: the faces turned to the eye are culled, not discarded in the
    // shader, which would cost a software rasteriser its early depth test behind the figure.
    glUniform1f(p.outline, view.outlinePerUnit);
    glUniform1f(p.outlineMax, 0.008f);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    for (const SkinnedMesh* m : meshes)
        if (m->data()->outline) calls += drawGeometry(*m, p.at);
    // Culling is left off, with the back face selected again, for whatever is drawn next.
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glUniform1f(p.outline, 0.0f);
    return calls;
}

}  // namespace platform
