#pragma once
// The sun's shadow map (OpenGL ES 3.0 / WebGL 2): the depth of everything that casts a shadow,
// seen from the sun along its direction, in an orthographic box fitted round the part of a
// camera's view that shows shadows. The renderer draws it once per camera before the camera's
// picture, and the lit shaders look it up (kReceiverGlsl) with a few filtered taps, so a shadow
// has the soft edge of a cel-shaded picture rather than a pixel staircase.
//
// The shapes of the scene are drawn by the renderer (drawInstances). Any other drawing with a
// program of its own (the skinned figures) joins the pass as a caster: a function that, given
// the pass's View, draws its depth into the bound map with its program and returns its draw
// calls. Depth is all that counts: the program's fragment shader may write nothing.
//
//   shadows.addCaster([&](const ShadowMap::View& v) {
//       figureDepth.use();
//       glUniformMatrix4fv(figureViewProj, 1, GL_FALSE, v.lightViewProj);
//       ... draw each figure ...
//       return calls;
//   });
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlProgram.h"

namespace platform {

class ShadowMap {
public:
    // The lit shaders' parts, to paste after the version header. The vertex shader's:
    // `uniform mat4 uShadowMatrix;` (world to the map's texture space), `uniform float
    // uShadowOffset;` and `vec3 shadowCoord(vec3 world, vec3 normal)`, whose result goes to the
    // fragment shader. The fragment shader's: `uniform sampler2DShadow uShadowMap;`, `uniform
    // vec2 uShadowTexel;`, `uniform float uShadowOn;` and `float sunLight(vec3 coord)`: 1 in
    // full sun, 0 in full shadow, 1 beyond the map. setUniforms() sets them all.
    static const char* const kVertexGlsl;
    static const char* const kFragmentGlsl;

    struct View {
        const float* lightViewProj = nullptr;  // 16 floats, column-major: world to the map's clip space
        Vec3 lightDir{};                       // the sun's direction (from the sun, normalised)
    };
    using Caster = std::function<int(const View&)>;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Needs a current context; `header` is its "#version" line. `size`: the map's side in texels.
    bool create(const char* header, int size, std::string& error);
    void destroy();
    int size() const { return size_; }

    // Fits the map round a sphere (the part of a view that shows shadows), the sun shining along
    // `lightDir`; `reach` is how far beyond the sphere towards the sun a caster may stand (a
    // tower outside the view still shades the street in it). The box moves in whole texels, so
    // shadows keep still while the camera moves.
    void fit(Vec3 centre, float radius, Vec3 lightDir, float reach);
    // Whether a sphere lies inside the fitted box (the casters worth drawing).
    bool sees(Vec3 centre, float radius) const;

    // Binds the map as the framebuffer, clears it and readies the shapes' depth program.
    void begin();
    // Draws `count` instances of a shape whose vertex array is `vertexArray` (24-float instances
    // as the renderer lays them out, from `firstByte` in the bound GL_ARRAY_BUFFER).
    int drawInstances(unsigned vertexArray, int indexCount, int count, std::size_t firstByte);
    // Runs the casters added, then restores the viewport to nothing in particular: the caller
    // binds its own framebuffer next.
    int drawCasters();
    void addCaster(Caster caster) { casters_.push_back(std::move(caster)); }

    // For the receivers: the map on texture unit `unit` and the uniforms of kVertexGlsl and
    // kFragmentGlsl on `program` (in use); `on` false: every receiver is in full sun.
    void setUniforms(const GlProgram& program, int unit, bool on) const;
    const std::array<float, 16>& shadowMatrix() const { return shadowMatrix_; }
    const std::array<float, 16>& lightViewProj() const { return lightViewProj_; }
    // World units a texel covers (receivers offset their lookup by about one along the normal).
    float texelWorld() const { return texelWorld_; }

private:
    GlProgram depth_;
    int depthViewProj_ = -1;
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
    std::array<float, 16> lightViewProj_{}, shadowMatrix_{};
    Vec3 right_{}, up_{}, forward_{}, origin_{};
    float radius_ = 1, depthRange_ = 1, texelWorld_ = 0;
    Vec3 lightDir_{};
    std::vector<Caster> casters_;
};

}  // namespace platform
