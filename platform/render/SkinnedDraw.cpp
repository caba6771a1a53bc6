#include "platform/render/SkinnedDraw.h"

#include <GLES3/gl3.h>

#include <string>

#include "platform/render/SkinnedMesh.h"

namespace platform {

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

const char* kVertexMain = R"(
uniform mat4 uViewProj;
uniform vec3 uEye;
// 0 for the shapes; in the outline pass, its width per unit of distance and its widest.
uniform float uOutline;
uniform float uOutlineMax;
out vec3 vNormal;
out vec4 vColor;
out vec3 vFromEye;
void main() {
    mat4 skin = skinMatrix();
    vec4 wp = skin * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
    if (uOutline > 0.0) wp.xyz += n * min(uOutline * length(wp.xyz - uEye), uOutlineMax);
    vNormal = n;
    vColor = uPalette[int(aMaterial + 0.5)];
    vFromEye = wp.xyz - uEye;
    gl_Position = uViewProj * wp;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vFromEye;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uOutline;
out vec4 fragColor;
void main() {
    float fog = clamp(1.0 - exp(-uFogDensity * length(vFromEye)), 0.0, 1.0);
    if (uOutline > 0.0) {
        if (dot(vNormal, vFromEye) < 0.0) discard;
        fragColor = vec4(mix(vColor.rgb * 0.25, uFogColor, fog), 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    // The game's two steps of light, the shadow side lighter, as the 2D pictures shade.
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float band = smoothstep(0.1, 0.2, diffuse) * 0.75 + smoothstep(0.6, 0.68, diffuse) * 0.25;
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.76 + 0.08 * sky + 0.2 * band);
    fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

constexpr int kStride = SkinnedMeshData::kFloatsPerVertex * static_cast<int>(sizeof(float));

}  // namespace

SkinnedDraw::~SkinnedDraw() {
    release();
}

void SkinnedDraw::release() {
    for (auto& [data, b] : buffers_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    buffers_.clear();
}

bool SkinnedDraw::create(const char* header, std::string& error) {
    const std::string vertex = std::string(kVertexInputs) + kVertexMain;
    if (!program_.build(header, vertex.c_str(), kFragment, error)) {
        error = "skinned meshes: " + error;
        return false;
    }
    at_.joints = program_.uniform("uJoints");
    at_.palette = program_.uniform("uPalette");
    viewProj_ = program_.uniform("uViewProj");
    eye_ = program_.uniform("uEye");
    light_ = program_.uniform("uLightDir");
    fogColor_ = program_.uniform("uFogColor");
    fogDensity_ = program_.uniform("uFogDensity");
    outline_ = program_.uniform("uOutline");
    outlineMax_ = program_.uniform("uOutlineMax");
    return true;
}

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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const int sizes[] = {3, 3, 4, 4, 1};
    int offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kStride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                              reinterpret_cast<const void*>(static_cast<std::size_t>(offset) * sizeof(float)));
        offset += sizes[a];
    }
    glBindVertexArray(0);
    b.count = static_cast<int>(data.indices.size());
    return buffers_.emplace(&data, b).first->second;
}

int SkinnedDraw::drawGeometry(const SkinnedMesh& mesh, Locations at) {
    const auto& data = mesh.data();
    if (!data || data->indices.empty()) return 0;
    const Buffers& b = buffersOf(*data);
    mesh.jointMatrices(joints_);
    if (at.joints >= 0 && !joints_.empty())
        glUniformMatrix4fv(at.joints, static_cast<GLsizei>(joints_.size() / 16), GL_FALSE, joints_.data());
    if (at.palette >= 0) {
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

int SkinnedDraw::draw(const std::vector<const SkinnedMesh*>& meshes, const View& view) {
    if (meshes.empty()) return 0;
    program_.use();
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, view.viewProj);
    glUniform3f(eye_, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(light_, view.lightDir.x, view.lightDir.y, view.lightDir.z);
    glUniform3f(fogColor_, view.fog.r, view.fog.g, view.fog.b);
    glUniform1f(fogDensity_, view.fogDensity);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int calls = 0;
    glUniform1f(outline_, 0.0f);
    for (const SkinnedMesh* m : meshes) calls += drawGeometry(*m, at_);
    // A figure's line: as thin as the shapes' and never wider than 8 mm, so fingers and a
    // ponytail keep theirs.
    glUniform1f(outline_, view.outlinePerUnit);
    glUniform1f(outlineMax_, 0.008f);
    for (const SkinnedMesh* m : meshes)
        if (m->data()->outline) calls += drawGeometry(*m, at_);
    glUniform1f(outline_, 0.0f);
    return calls;
}

}  // namespace platform
