/*
 * Renders depth as the sun sees it and gives lit shaders what they need to compare against it.
 * Once create has built the program, texture and framebuffer, a view goes through fit, begin, the
 * draws (drawInstances and drawCasters) and then setUniforms on the program that samples the map.
 * fit sets the matrices, texel size and box that the later steps and sees read, so it comes first.
 * The caller binds its own framebuffer and viewport again after the pass.
 */
#include "platform/render/ShadowMap.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace platform {

const char* const ShadowMap::kVertexGlsl = R"(
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
// Looked up a little off the surface along its normal, so a face does not shade itself.
vec3 shadowCoord(vec3 world, vec3 normal) {
    return (uShadowMatrix * vec4(world + normalize(normal) * uShadowOffset, 1.0)).xyz;
}
)";

// Points outside the map or past its far end count as lit, as no depth was recorded for them.
// Elsewhere the taps are averaged: three lit and one shadowed give 0.75.
const char* const ShadowMap::kFragmentGlsl = R"(
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowOn;
// Four filtered taps a texel and a half apart: a soft edge a few texels wide.
float sunLight(vec3 p) {
    if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 t = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), p.z));
    return s * 0.25;
}
)";

namespace {

// The instance's matrix arrives as four columns at locations 2 to 5, the first four of the six
// that drawInstances points into the buffer.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The colour goes nowhere, since create turns the draw buffer off; the pass keeps just the depth.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Six vec4 an instance, 96 bytes; the instance buffers given to drawInstances must use this
// stride.
constexpr int kFloatsPerInstance = 24;

}  // namespace

ShadowMap::~ShadowMap() {
    destroy();
}

// Can be called again, as it drops the old map first. After a failure texture_ is 0, which makes
// setUniforms switch shadows off.
bool ShadowMap::create(const char* header, int size, std::string& error) {
    destroy();
    if (!depth_.build(header, kDepthVertex, kDepthFragment, error)) return false;
    depthViewProj_ = depth_.uniform("uLightViewProj");
    size_ = std::max(size, 64);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared as it is filtered: each tap is already a 2 x 2 blend of in and out of shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 (lit) where the point's depth is at or below the stored one, and 0 behind
    // it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // Depth only: no colour is written or read.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
        destroy();
        return false;
    }
    return true;
}

// Needs the GL context current while handles remain; zeroing them makes a second call do nothing.
void ShadowMap::destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

void ShadowMap::fit(Vec3 centre, float radius, Vec3 lightDir, float reach) {
    lightDir_ = lightDir.normalized();
    forward_ = lightDir_;
    // Under a nearly vertical sun, up and forward_ are almost parallel and their cross product
    // shrinks towards zero, so another axis takes over.
    const Vec3 side = std::fabs(forward_.y) > 0.99f ? Vec3::forward() : Vec3::up();
    right_ = Vec3::cross(side, forward_).normalized();
    up_ = Vec3::cross(forward_, right_);
    radius_ = std::max(radius, 0.5f);
    // With radius 10 and 2048 texels a texel is 20 / 2048, about 0.0098 units; a centre at 5.003
    // along right_ then snaps down to 5.0, which is texel 512.
    texelWorld_ = 2 * radius_ / static_cast<float>(std::max(size_, 1));
    // Whole texels across the sun's view: the map's grid stays put under a moving camera.
    const float cr = Vec3::dot(right_, centre), cu = Vec3::dot(up_, centre);
    centre = centre + right_ * (std::floor(cr / texelWorld_) * texelWorld_ - cr) +
             up_ * (std::floor(cu / texelWorld_) * texelWorld_ - cu);
    // Steps back towards the sun by `reach` beyond the sphere, so casters outside the view still
    // count. With radius 10 and reach 30 the sphere lies at depths 30 to 50, and 50 is the far
    // end.
    origin_ = centre - forward_ * (radius_ + reach);
    depthRange_ = 2 * radius_ + reach;
    auto row = [](std::array<float, 16>& m, int r, Vec3 v, float w) {
        m[static_cast<std::size_t>(0 * 4 + r)] = v.x;
        m[static_cast<std::size_t>(1 * 4 + r)] = v.y;
        m[static_cast<std::size_t>(2 * 4 + r)] = v.z;
        m[static_cast<std::size_t>(3 * 4 + r)] = w;
    };
    const float inv = 1 / radius_;
    row(lightViewProj_, 0, right_ * inv, -Vec3::dot(right_, origin_) * inv);
    row(lightViewProj_, 1, up_ * inv, -Vec3::dot(up_, origin_) * inv);
    row(lightViewProj_, 2, forward_ * (2 / depthRange_), -2 * Vec3::dot(forward_, origin_) / depthRange_ - 1);
    row(lightViewProj_, 3, {}, 1);
    // Clip space [-1, 1] to the texture's [0, 1].
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            const auto i = static_cast<std::size_t>(c * 4 + r), w = static_cast<std::size_t>(c * 4 + 3);
            shadowMatrix_[i] = 0.5f * lightViewProj_[i] + 0.5f * lightViewProj_[w];
        }
    // The last row stays (0, 0, 0, 1), so shadowCoord can take xyz without dividing by w.
    for (int c = 0; c < 4; ++c) shadowMatrix_[static_cast<std::size_t>(c * 4 + 3)] = c == 3 ? 1.0f : 0.0f;
}

// Tests a sphere against the box of the last fit, in the sun's own axes. With radius_ 10, a caster
// of radius 1 centred 10.5 to the side passes (10.5 <= 11). Near the box's corners it may accept a
// sphere that just misses.
bool ShadowMap::sees(Vec3 centre, float radius) const {
    const Vec3 d = centre - origin_;
    const float x = Vec3::dot(right_, d), y = Vec3::dot(up_, d), z = Vec3::dot(forward_, d);
    return std::fabs(x) <= radius_ + radius && std::fabs(y) <= radius_ + radius && z >= -radius &&
           z <= depthRange_ + radius;
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // A scissor rectangle or a closed depth mask would limit glClear too, so both are set before
    // it; otherwise old shadows could remain.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // A slope-scaled push back: steep faces would otherwise shade themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    // Only the faces turned away from the sun: a lit face is never behind its own depth.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    depth_.use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, lightViewProj_.data());
}

// Relies on begin's program and on the instance buffer being bound to GL_ARRAY_BUFFER, because the
// attribute pointers capture that binding. They are moved to `firstByte` to start at a later
// instance: 960 is instance 10, whose second column begins at byte 976. The vertex array keeps
// these pointers afterwards.
int ShadowMap::drawInstances(unsigned vertexArray, int indexCount, int count, std::size_t firstByte) {
    if (count <= 0) return 0;
    glBindVertexArray(vertexArray);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                              reinterpret_cast<const void*>(firstByte + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    return 1;
}

int ShadowMap::drawCasters() {
    // Unbinds the last shape's vertex array, so a caster's own set-up cannot alter it.
    glBindVertexArray(0);
    int calls = 0;
    const View view{lightViewProj_.data(), lightDir_};
    for (const Caster& c : casters_) calls += c(view);
    // Undoes begin's offset and culling, which would otherwise carry over into the camera's
    // ordinary drawing.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    return calls;
}

// The program must be in use, since glUniform calls act on the current one. The sampler gets its
// unit even with shadows off: GL rejects a draw when samplers of different types share a unit.
void ShadowMap::setUniforms(const GlProgram& program, int unit, bool on) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(program.uniform("uShadowMap"), unit);
    glUniformMatrix4fv(program.uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.data());
    // The offset follows the texel size, so a wider, coarser map pushes its lookups further off
    // the surface.
    glUniform1f(program.uniform("uShadowOffset"), texelWorld_ * 1.5f);
    const float t = 1.0f / static_cast<float>(std::max(size_, 1));
    glUniform2f(program.uniform("uShadowTexel"), t, t);
    glUniform1f(program.uniform("uShadowOn"), on && texture_ ? 1.0f : 0.0f);
}

}  // namespace platform
