#include "platform/render/RenderSystem.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/LiveInput.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GroundTextures.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkinnedDraw.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// The shapes' shaders: one source, a program for each kind of drawing (the defines of
// kMeshVariants): plain solid shapes, facades, grounds, see-through shapes, glows and outlines.
// A software rasteriser runs every branch of a shader for every pixel, so a program holds only
// what its shapes need: a plain shape pays for no facade, a glow for no light. None discards,
// so each keeps the early depth test: hidden fragments cost nothing. Faces turned away from
// the eye are culled, the ones turned towards it in the outline pass.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
// The surface (MeshRenderer::Surface), the outline switch, the window cell and the lit share.
layout(location = 7) in vec4 iStyle;
uniform mat4 uViewProj;
uniform vec3 uEye;
// In the outline pass, the outline's width in world units per unit of distance from the eye.
uniform float uOutline;
out vec3 vNormal;
out vec4 vColor;
// From the eye, per vertex; its length is taken per fragment, so a big face (a ground of a
// thousand units) is fogged by each point's own distance, not by its far corners'.
out vec3 vFromEye;
// The point on the shape along its own axes in world units, its own normal and its size:
// what a facade or a ground's texture is drawn from.
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vSize;
out vec3 vShadow;
flat out vec4 vStyle;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    mat3 r = mat3(m);
    vec3 s = vec3(length(r[0]), length(r[1]), length(r[2]));
    vec3 p = aPos;
#ifdef OUTLINE_PASS
    // The outline is the shape grown by its width on every side, of which only the faces
    // turned away from the eye are drawn: they show round the silhouette.
    float smallest = max(min(s.x, min(s.y, s.z)), 1e-4);
    float w = min(uOutline * length(m[3].xyz - uEye), 0.12 * smallest);
    p = aPos * (s + 2.0 * w) / max(s, vec3(1e-6));
#endif
    vec4 wp = m * vec4(p, 1.0);
    // Normals go through the inverse transpose: rotation times inverse scale.
    vNormal = r * (aNormal / max(s * s, vec3(1e-8)));
    vColor = iColor;
    vFromEye = wp.xyz - uEye;
    vLocal = aPos * s;
    vLocalNormal = aNormal;
    vSize = s;
    vStyle = iStyle;
#ifdef SHADOWED
    vShadow = shadowCoord(wp.xyz, vNormal);
#else
    vShadow = vec3(0.0);
#endif
    gl_Position = uViewProj * wp;
#ifdef OUTLINE_PASS
    // A shape without an outline has nothing to draw in that pass.
    if (iStyle.y < 0.5) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
#endif
}
)";

const char* kMeshFragment = R"(
#ifdef GL_ES
precision mediump sampler2DArray;
#endif
in vec3 vNormal;
in vec4 vColor;
in vec3 vFromEye;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vSize;
in vec3 vShadow;
flat in vec4 vStyle;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uOutline;
#ifdef GROUND
// The ground's details (platform/render/GroundTextures.h).
uniform sampler2DArray uGround;
#endif
out vec4 fragColor;

#ifdef FACADE
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }

// 1 inside the rectangle [lo, hi], its edge smoothed over a pixel.
float inside(vec2 p, vec2 lo, vec2 hi) {
    vec2 fw = max(fwidth(p), vec2(1e-4)) * 0.5;
    vec2 a = smoothstep(lo - fw, lo + fw, p) * (1.0 - smoothstep(hi - fw, hi + fw, p));
    return a.x * a.y;
}
#endif

#ifdef GROUND
// 1 within `w` of 0, smoothed over a pixel.
float band(float d, float w) {
    float fw = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(w - fw, w + fw, abs(d));
}

// A ground's top face: the texture's tint over the colour, in world units; a road's markings.
vec3 ground(int kind, vec3 base) {
    vec2 uv = vLocal.xz;
    if (kind == 6) {
        // Along the road's longer side.
        bool alongX = vSize.x >= vSize.z;
        float along = alongX ? uv.x : uv.y;
        float across = alongX ? uv.y : uv.x;
        float width = alongX ? vSize.z : vSize.x;
        vec3 c = base * texture(uGround, vec3(uv / 6.0, 2.0)).rgb * 2.0;
        float dash = band(fract(along / 8.0) - 0.25, 0.25 / 1.0) * band(across, 0.12);
        float edges = band(abs(across) - (width * 0.5 - 0.5), 0.1);
        return mix(c, vec3(0.92, 0.9, 0.82), max(dash, edges) * 0.9);
    }
    float layer = kind == 4 ? 0.0 : kind == 5 ? 1.0 : kind == 7 ? 3.0 : 4.0;
    float tile = kind == 4 ? 5.0 : kind == 5 ? 9.0 : kind == 7 ? 8.0 : 4.0;
    return base * texture(uGround, vec3(uv / tile, layer)).rgb * 2.0;
}
#endif

// The facade on a box face: its colour, and how much of it glows (lit windows).
vec4 surface(vec3 base) {
#if defined(GROUND)
    int kind = int(vStyle.x + 0.5);
    return vec4(vLocalNormal.y > 0.5 ? ground(kind, base) : base * 0.9, 0.0);
#elif defined(FACADE)
    int kind = int(vStyle.x + 0.5);
    vec3 n = vLocalNormal;
    vec3 an = abs(n);
    if (an.y > 0.5) {
        if (n.y < 0.0 || kind != 1) return vec4(base * 0.9, 0.0);
        // A flat roof inside a parapet rim.
        vec2 halfSize = vSize.xz * 0.5;
        float roof = inside(vLocal.xz, -halfSize + 0.45, halfSize - 0.45);
        return vec4(mix(base * 1.06, base * 0.6, roof), 0.0);
    }
    // A wall: u across it, v up from its foot.
    float width = an.x > 0.5 ? vSize.z : vSize.x;
    float u = an.x > 0.5 ? vLocal.z : vLocal.x;
    float v = vLocal.y + vSize.y * 0.5;
    float face = an.x > 0.5 ? (n.x > 0.0 ? 1.0 : 2.0) : (n.z > 0.0 ? 3.0 : 4.0);
    if (kind == 3) {
        // Stone courses, every other one set off by half a block.
        float row = floor(v / 0.9);
        float along = u + mod(row, 2.0) * 0.7;
        vec2 inBlock = vec2(fract(along / 1.4) * 1.4, fract(v / 0.9) * 0.9);
        float block = inside(inBlock, vec2(0.07), vec2(1.33, 0.83));
        vec3 stone = base * (0.9 + 0.16 * hash(vec3(floor(along / 1.4), row, face)));
        return vec4(mix(base * 0.62, stone, block), 0.0);
    }
    const vec3 glass = vec3(0.17, 0.24, 0.34);
    const vec3 lamp = vec3(1.0, 0.85, 0.5);
    const vec3 wood = vec3(0.36, 0.22, 0.13);
    bool office = kind == 1;
    float floorH = office ? 3.2 : 2.6;
    float cols = max(1.0, floor(width / max(vStyle.z, 0.5)));
    float cw = width / cols;
    float cu = (u + width * 0.5) / cw;
    float level = floor(v / floorH);
    vec2 inCell = vec2(fract(cu) * cw, v - level * floorH);
    vec3 c = base;
    float doorW = office ? 1.8 : 1.0, doorH = office ? 2.4 : 1.9;
    if (level < 0.5) {
        // The ground floor: a door in the middle, shop windows or two small ones beside it.
        float beside = office ? inside(vec2(abs(u), v), vec2(doorW * 0.5 + 0.3, 0.45), vec2(width * 0.5 - 0.4, 2.5))
                              : inside(vec2(abs(u), v), vec2(doorW * 0.5 + 0.35, 0.9), vec2(doorW * 0.5 + 1.2, 1.85));
        c = mix(c, glass * 1.25, beside);
        float frame = inside(vec2(u, v), vec2(-doorW * 0.5 - 0.15, -1.0), vec2(doorW * 0.5 + 0.15, doorH + 0.15));
        float door = inside(vec2(u, v), vec2(-doorW * 0.5, -1.0), vec2(doorW * 0.5, doorH));
        c = mix(c, base * 0.55, frame);
        c = mix(c, office ? glass * 0.8 : wood, door);
    } else if (v < vSize.y - (office ? 0.7 : 0.25) - floorH * 0.1) {
        // A window in every cell of the upper floors, below the roof line.
        vec2 lo = office ? vec2(cw * 0.15, floorH * 0.2) : vec2(cw * 0.27, floorH * 0.3);
        vec2 hi = office ? vec2(cw * 0.85, floorH * 0.86) : vec2(cw * 0.73, floorH * 0.82);
        float frame = inside(inCell, lo - 0.12, hi + 0.12);
        float pane = inside(inCell, lo, hi);
        float on = step(hash(vec3(floor(cu), level, face)), vStyle.w);
        c = mix(c, base * 0.7, frame * 0.6);
        c = mix(c, mix(glass, lamp, on), pane);
        // A window a few pixels small fades into an even tint instead of flickering.
        float tiny = clamp(fwidth(cu) * 3.0 - 0.4, 0.0, 1.0);
        return vec4(mix(c, mix(base, glass, 0.35), tiny), pane * on * (1.0 - tiny) * 0.85);
    }
    return vec4(c, 0.0);
#else
    return vec4(base, 0.0);
#endif
}

void main() {
    float fog = clamp(1.0 - exp(-uFogDensity * length(vFromEye)), 0.0, 1.0);
#ifdef OUTLINE_PASS
    // Only the grown shape's far side is drawn (its near faces are culled): where it faces the
    // eye the shape itself shows.
    fragColor = vec4(mix(vColor.rgb * 0.25, uFogColor, fog), 1.0);
#elif defined(GLOW)
    // Glowing particles add their light, so fog fades them out instead of tinting them. A
    // glowing sphere, drawn as a flat disc to the eye, is brightest in its middle and fades
    // out to its rim: a pile of them reads as a ball of fire, not as flat white coins.
    vec3 q = vLocal / max(vSize, vec3(1e-6));
    float rim = abs(q.z) < 0.01 ? 1.0 - smoothstep(0.2, 1.0, length(q.xy) * 2.0) : 1.0;
    fragColor = vec4(vColor.rgb * (1.0 - fog), vColor.a * rim);
#else
    vec4 s = surface(vColor.rgb);
    vec3 n = normalize(vNormal);
    // Two steps of light, as a cel-shaded picture has: the side away from the sun, the lit
    // side and a brighter face towards it. The sun's shadow takes a face down to the side
    // away from it.
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float steps = smoothstep(0.12, 0.2, diffuse) * 0.7 + smoothstep(0.6, 0.68, diffuse) * 0.3;
#ifdef SHADOWED
    steps *= sunLight(vShadow);
#endif
    float sky = 0.5 + 0.5 * n.y;
    vec3 c = mix(s.rgb * (0.42 + 0.16 * sky + 0.52 * steps), s.rgb, s.a);
    fragColor = vec4(mix(c, uFogColor, fog), vColor.a);
#endif
}
)";

// The post filter (FXAA, after Timothy Lottes' console version): edges found by the luma of a
// pixel's corners, blended along them from taps on the edge's line.
const char* kFxaaVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFxaaFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uPixel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The four texels round the point, each read once (a filtered read costs a software
    // rasteriser four), give both the picture's colour there, blended as a filtered read
    // would, and the contrast that tells an edge.
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec2 at = vUv / uPixel - 0.5;
    ivec2 p = ivec2(floor(at));
    vec2 w = at - floor(at);
    vec3 cnw = texelFetch(uFrame, clamp(p, ivec2(0), last), 0).rgb;
    vec3 cne = texelFetch(uFrame, clamp(p + ivec2(1, 0), ivec2(0), last), 0).rgb;
    vec3 csw = texelFetch(uFrame, clamp(p + ivec2(0, 1), ivec2(0), last), 0).rgb;
    vec3 cse = texelFetch(uFrame, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb;
    vec3 m = mix(mix(cnw, cne, w.x), mix(csw, cse, w.x), w.y);
    float nw = luma(cnw), ne = luma(cne), sw = luma(csw), se = luma(cse);
    float lm = luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.12)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uPixel;
    vec3 a = 0.5 * (texture(uFrame, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// The sky behind a camera's world: its gradient from the top of the view to its foot, and over
// it clouds (drifting nowhere: the noise is fixed to the sky's directions, so they turn with
// the camera as a sky does) or stars.
const char* kSkyVertex = R"(
out vec2 vScreen;
void main() {
    // One triangle over the whole viewport.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vScreen = p;
    // On the far plane: drawn after the solid shapes, it shades only the pixels they left.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vScreen;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform int uDetail;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
// The view's half extent at unit distance (x, y) and its lens shift.
uniform vec2 uHalf;
uniform vec2 uShift;
uniform sampler2D uClouds;
out vec4 fragColor;

float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

void main() {
    vec3 c = mix(uBottom, uTop, clamp(vScreen.y * 0.5 + 0.5, 0.0, 1.0));
    vec3 d = normalize(uForward + uRight * ((vScreen.x + uShift.x) * uHalf.x) + uUp * ((vScreen.y + uShift.y) * uHalf.y));
    if (uDetail == 1 && d.y > 0.0) {
        // A layer of clouds overhead, seen flattened towards the horizon.
        vec2 p = d.xz / (d.y + 0.08) * 0.09;
        float n = texture(uClouds, p).r * 0.65 + texture(uClouds, p * 2.7 + 0.3).r * 0.35;
        float cover = smoothstep(0.56, 0.74, n) * smoothstep(0.0, 0.18, d.y);
        vec3 cloud = mix(vec3(1.0), uBottom, 0.15) * (0.9 + 0.12 * smoothstep(0.6, 0.85, n));
        c = mix(c, cloud, cover * 0.9);
    } else if (uDetail == 2) {
        // Stars on a grid of directions, one at most a cell, a few brighter than the rest.
        vec2 a = vec2(atan(d.z, d.x), asin(clamp(d.y, -1.0, 1.0))) * 95.0;
        vec2 cell = floor(a);
        float h = hash2(cell);
        if (h > 0.9) {
            vec2 at = vec2(hash2(cell + 7.1), hash2(cell + 3.3)) * 0.6 + 0.2;
            float size = 0.06 + 0.14 * step(0.985, h);
            float star = 1.0 - smoothstep(size * 0.5, size, length(fract(a) - at));
            c += vec3(0.9, 0.92, 1.0) * star * (0.5 + 0.5 * hash2(cell + 1.7)) * smoothstep(-0.05, 0.1, d.y + 0.2);
        }
    }
    fragColor = vec4(c, 1.0);
}
)";

// The skinned figures' depth, for the sun's shadow map.
const char* kSkinnedDepthMain = R"(
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (skinMatrix() * vec4(aPos, 1.0));
}
)";
const char* kSkinnedDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Column-major 4 x 4, as GL reads it.
struct Mat4 {
    std::array<float, 16> m{};
    // Row and column are swapped into GL's order: row 2, column 3 is element 14.
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    // Applies `o` first, then this matrix, to a column vector.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
};

// Our world is left-handed (x right, y up, z ahead) and cameras look along +z, so the
// projection keeps +z as the viewing direction: depth -1 at the near plane, +1 at the far.
Mat4 viewProjection(Vec3 eye, Quat rotation, float fovDeg, float aspect, float nearClip, float farClip, Vec2 shift) {
    const Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    Mat4 view;
    const Vec3 rows[3] = {r, u, f};
    for (int i = 0; i < 3; ++i) {
        view.at(i, 0) = rows[i].x;
        view.at(i, 1) = rows[i].y;
        view.at(i, 2) = rows[i].z;
        view.at(i, 3) = -Vec3::dot(rows[i], eye);
    }
    view.at(3, 3) = 1;
    const float n = std::max(nearClip, 1e-4f);
    const float fa = std::max(farClip, n * 1.001f);
    const float t = 1.0f / std::tan(std::clamp(fovDeg, 0.1f, 179.0f) * kDeg2Rad * 0.5f);
    Mat4 proj;
    proj.at(0, 0) = t / std::max(aspect, 1e-4f);
    proj.at(1, 1) = t;
    proj.at(2, 2) = (fa + n) / (fa - n);
    proj.at(2, 3) = -2 * fa * n / (fa - n);
    proj.at(3, 2) = 1;
    // An off-centre lens moves the picture by a share of the view (clip x and y less shift x w).
    proj.at(0, 2) = -shift.x;
    proj.at(1, 2) = -shift.y;
    return proj * view;
}

// The six planes of a view (from its view-projection matrix), each facing inwards: a sphere
// wholly behind any one of them is out of the picture.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r) { return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
        const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        for (int i = 0; i < 4; ++i) {
            const auto k = static_cast<std::size_t>(i);
            planes[0][k] = r3[k] + r0[k];
            planes[1][k] = r3[k] - r0[k];
            planes[2][k] = r3[k] + r1[k];
            planes[3][k] = r3[k] - r1[k];
            planes[4][k] = r3[k] + r2[k];
            planes[5][k] = r3[k] - r2[k];
        }
        for (auto& p : planes) {
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > 0)
                for (float& v : p) v /= len;
        }
    }
    bool sees(Vec3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

// How a shape's faces are drawn: its surface, whether it has an outline, the window cell and
// the lit share (the mesh shader's iStyle).
struct Style {
    float surface = 0, outline = 0, cell = 2.4f, lit = 0;
};

constexpr int kFloatsPerInstance = 24;
// Three floats of position and four of colour.
constexpr int kFloatsPerLineVertex = 7;

// Texture units: the shadow map, the ground's details, the clouds.
constexpr int kShadowUnit = 1, kGroundUnit = 2, kCloudUnit = 3;
// The sun: the same for every stage, a little behind the batter's left.
const Vec3 kSunDirection = Vec3{0.35f, -1.0f, 0.55f}.normalized();
// Screens' worth of see-through or glowing shapes a camera draws at most (see batch()).
constexpr float kFillBudget = 4.0f;
// The side of the shadow map, in texels.
constexpr int kShadowSize = 2048;
// The winding, in the window, of a shape's faces seen from outside (MeshCache winds them all
// alike).
constexpr GLenum kOutsideWinding = GL_CW;

// How it is drawn: the shaded, see-through or glowing pass.
enum class Kind : std::uint8_t { Opaque, Blended, Glow };

// One shape to draw this frame, worked out once a frame for every camera that sees it: its
// instance (model matrix columns, colour, style), a sphere round it for the culling, and what
// it needs besides.
struct Drawn {
    std::array<float, kFloatsPerInstance> data;
    Vec3 centre;
    float radius;
    std::int16_t shape;
    Kind kind;
    bool casts;
    int layer;
    // Its diameter at its true size, and the fewest pixels it is drawn across (0: any).
    float diameter;
    float minPixels;
    // The same from frame to frame for a particle (its emitter's and its own number): which
    // of a crowd of puffs are left out stays put.
    std::uint32_t key;
};

void setInstance(std::array<float, kFloatsPerInstance>& out, Vec3 pos, Quat rot, Vec3 scale, Color c, Style st) {
    const Vec3 x = rot * Vec3{scale.x, 0, 0}, y = rot * Vec3{0, scale.y, 0}, z = rot * Vec3{0, 0, scale.z};
    out = {x.x,   x.y,   x.z,   0, y.x, y.y, y.z, 0,   z.x,        z.y,        z.z,     0,
           pos.x, pos.y, pos.z, 1, c.r, c.g, c.b, c.a, st.surface, st.outline, st.cell, st.lit};
}

Style styleOf(const MeshRenderer& m) {
    return {static_cast<float>(m.surface), m.outline ? 1.0f : 0.0f, m.cell, m.lit};
}

// Half the shape's extent along its own axes at unit scale (for the sphere round it).
Vec3 halfExtent(int shape) {
    switch (shape) {
    case static_cast<int>(Primitive::Capsule):
    case static_cast<int>(Primitive::Cylinder):
        return {0.5f, 1, 0.5f};
    case static_cast<int>(Primitive::Plane):
        return {5, 0, 5};
    default:
        return {0.5f, 0.5f, 0.5f};
    }
}

float unitHash(std::uint32_t v, std::uint32_t salt) {
    std::uint32_t h = (v + 0x9e3779b9u * (salt + 1)) * 2654435761u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

// How much of a see-through or glowing shape shows at `sqrDistance` from the eye: nothing
// within a little more than its size, all of it from about twice that on.
float nearFade(float sqrDistance, float radius) {
    return std::clamp((std::sqrt(sqrDistance) - 1.2f * radius) / (1.5f * radius + 1e-3f), 0.0f, 1.0f);
}

// Fills an array buffer (bound after) with `data`, keeping its storage from frame to frame: it
// is made anew only to grow, so a frame's instances cost a copy, not an allocation (which a
// software rasteriser pays for in fresh pages every frame).
void upload(GLuint buffer, std::size_t& capacity, const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t bytes = data.size() * sizeof(float);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// One instanced draw: `count` instances of a shape from `first` in the camera's instance list.
// Solid shapes are drawn first, then their outlines, then the see-through ones, then the
// glowing particles.
enum class Pass { Solid, Outline, SeeThrough, Glow };

// The programs of the mesh shader (kMeshVertex, kMeshFragment), by what they draw.
enum Variant { kPlain, kFacade, kGround, kSeeThrough, kGlow, kOutline, kVariants };
const char* const kMeshVariants[kVariants] = {"#define SHADOWED 1\n",
                                              "#define SHADOWED 1\n#define FACADE 1\n",
                                              "#define SHADOWED 1\n#define GROUND 1\n",
                                              "",
                                              "#define GLOW 1\n",
                                              "#define OUTLINE_PASS 1\n"};
// A solid shape's program by its surface: plain, a facade, a ground.
int solidVariant(float surface) {
    return surface < 0.5f ? kPlain : surface < 3.5f ? kFacade : kGround;
}

struct Batch {
    int shape, first, count;
    Pass pass;
    int variant;
};

// Where a drawn trail has been: the positions it was drawn at and the game time of each.
struct TrailHistory {
    std::deque<std::pair<Vec3, double>> points;
    std::int64_t seen = 0;  // the frame it was last gathered in
    float seconds = 0, width = 0, minPixels = 0;
    Color color;
    int layer = 0;
};

}  // namespace

struct RenderSystem::Gpu {
    std::array<GlProgram, kVariants> meshPrograms;
    GlProgram line, sky, fxaa, skinnedDepth;
    // The skinned figures: their drawing, the live ones this frame, those the camera being
    // drawn sees (they cast its shadows too).
    SkinnedDraw skinned;
    std::vector<const SkinnedMesh*> skinnedAll, skinnedSeen, skinnedCasters;
    // A sphere round each of skinnedAll, from its joints, for the culling.
    std::vector<std::pair<Vec3, float>> skinnedBounds;
    SkinnedDraw::Locations skinnedDepthAt;
    int skinnedDepthViewProj = -1;
    // The frame the screen's cameras draw into when the post filter smooths it.
    // With `samples` above 1 its colour is a multisampled renderbuffer, resolved into the
    // window; otherwise a texture the post filter reads.
    struct Frame {
        GLuint fbo = 0, resolved = 0, color = 0, colorBuffer = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    } frameTarget;
    int fxaaFrame = -1, fxaaPixel = -1;
    struct MeshUniforms {
        int viewProj = -1, eye = -1, light = -1, fogColor = -1, fogDensity = -1, outline = -1, ground = -1,
            shadowOn = -1;
    };
    std::array<MeshUniforms, kVariants> meshU;
    int lineViewProj = -1;
    int skyTop = -1, skyBottom = -1, skyDetail = -1, skyRight = -1, skyUp = -1, skyForward = -1, skyHalf = -1,
        skyShift = -1, skyClouds = -1;
    MeshCache meshes;
    UiPainter ui;
    TextRenderer text;
    ShadowMap shadow;
    GroundTextures grounds;
    GLuint instanceVbo = 0, shadowVbo = 0, lineVao = 0, lineVbo = 0, skyVao = 0;
    std::size_t instanceVboBytes = 0, shadowVboBytes = 0, lineVboBytes = 0;
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int size = 0;
    };
    std::map<std::string, Target, std::less<>> targets;
    // Gathered once a frame: what shows (worked out once for every camera), the lines, the
    // trails, and the cameras by depth.
    std::vector<Drawn> drawn;
    std::vector<LineRenderer*> lines;
    std::unordered_map<const MeshRenderer*, TrailHistory> trails;
    std::vector<Camera*> cameras;
    std::int64_t frame = 0;
    // Batched per camera, then submitted.
    Vec3 eye;
    std::array<float, 16> viewProj{};
    // The opaque ones by shape and program (solidVariant), the others by shape.
    std::array<std::vector<std::pair<float, int>>, MeshCache::kShapeCount * 3> opaque;
    std::array<std::vector<std::pair<float, int>>, MeshCache::kShapeCount> blended, glowing;
    std::vector<float> instances, shadowInstances, lineVertices;
    std::vector<Batch> batches;
    // The shadow casters of the camera being drawn, by shape: first instance and count.
    std::array<std::pair<int, int>, MeshCache::kShapeCount> casterRuns{};
    bool shadowsOn = false;
    // The outline's width in world units per unit of distance, for the camera being drawn.
    float outlinePerUnit = 0;

    ~Gpu() {
        for (auto& [name, t] : targets) releaseTarget(t);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &shadowVbo);
        glDeleteBuffers(1, &lineVbo);
        glDeleteVertexArrays(1, &lineVao);
        glDeleteVertexArrays(1, &skyVao);
        releaseFrame();
        text.clear();
        ui.destroy();
        meshes.destroy();
        shadow.destroy();
        grounds.destroy();
    }

    void releaseFrame() {
        if (frameTarget.fbo && frameTarget.fbo != frameTarget.resolved) glDeleteFramebuffers(1, &frameTarget.fbo);
        if (frameTarget.resolved) glDeleteFramebuffers(1, &frameTarget.resolved);
        if (frameTarget.color) glDeleteTextures(1, &frameTarget.color);
        if (frameTarget.colorBuffer) glDeleteRenderbuffers(1, &frameTarget.colorBuffer);
        if (frameTarget.depth) glDeleteRenderbuffers(1, &frameTarget.depth);
        frameTarget = {};
    }

    // The screen-sized frame the world is drawn into (multisampled, or for the post filter),
    // made again when the window's size changes.
    GLuint worldFrame(int width, int height, int samples) {
        if (frameTarget.fbo && frameTarget.width == width && frameTarget.height == height &&
            frameTarget.samples == samples)
            return frameTarget.fbo;
        releaseFrame();
        Frame& f = frameTarget;
        f.width = width;
        f.height = height;
        f.samples = samples;
        // The single-sampled frame: what the post filter reads, and what the samples resolve
        // into (a resolve needs the same format on both sides, which the window's may not have).
        glGenTextures(1, &f.color);
        glBindTexture(GL_TEXTURE_2D, f.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &f.resolved);
        glBindFramebuffer(GL_FRAMEBUFFER, f.resolved);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.color, 0);
        glGenRenderbuffers(1, &f.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, f.depth);
        if (samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glGenRenderbuffers(1, &f.colorBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, f.colorBuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glGenFramebuffers(1, &f.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.colorBuffer);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            f.fbo = f.resolved;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.depth);
        return f.fbo;
    }

    void releaseTarget(Target& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // The named target at `size` texels a side, made again when the window's size changes it.
    const Target& target(const std::string& name, int size) {
        auto it = targets.find(name);
        if (it != targets.end() && it->second.size == size) return it->second;
        if (it != targets.end()) {
            releaseTarget(it->second);
            targets.erase(it);
        }
        Target t;
        t.size = size;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        return targets.emplace(name, t).first->second;
    }
};

RenderSystem::RenderSystem() : System(SystemSlot::Renderer) {}

RenderSystem::~RenderSystem() {
    shutdown();
}

bool RenderSystem::open(const Window::Options& options, std::string& error) {
    shutdown();
    using Antialias = Window::Options::Antialias;
    if (!window_.open(options, error)) return false;
    // A window with samples of its own smooths by itself. Otherwise the world is drawn into a
    // multisampled frame where the GPU does it (4x), and through the post filter on a software
    // rasteriser, which pays for every sample (4x MSAA costs Mesa's llvmpipe two to three
    // times the frame; the filter a small part of one).
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const bool cheapSamples = !window_.softwareRenderer() && most >= 4;
    aa_ = Aa::None;
    if (window_.samples() > 1)
        aa_ = Aa::Window;
    else if (options.antialias == Antialias::Msaa && most >= 2)
        aa_ = Aa::Frame;
    else if (options.antialias == Antialias::Auto)
        aa_ = cheapSamples ? Aa::Frame : Aa::PostFilter;
    else if (options.antialias != Antialias::None)
        aa_ = Aa::PostFilter;
    frameSamples_ = aa_ == Aa::Frame ? std::min(4, static_cast<int>(most)) : 0;
    // Only the post filter's frame can be smaller than the window: the filter scales it up.
    worldScale_ = 1;
    if (aa_ == Aa::PostFilter) {
        const float asked = options.worldScale > 0 ? options.worldScale : window_.softwareRenderer() ? 0.75f : 1.0f;
        worldScale_ = std::clamp(asked, 0.25f, 1.0f);
    }
    auto gpu = std::make_unique<Gpu>();
    const std::string header = window_.shaderHeader();
    const std::string meshVertex = std::string(ShadowMap::kVertexGlsl) + kMeshVertex;
    const std::string meshFragment = std::string(ShadowMap::kFragmentGlsl) + kMeshFragment;
    std::string e;
    bool meshesBuilt = true;
    for (int v = 0; v < kVariants && meshesBuilt; ++v)
        meshesBuilt = gpu->meshPrograms[static_cast<std::size_t>(v)].build((header + kMeshVariants[v]).c_str(),
                                                                           meshVertex.c_str(), meshFragment.c_str(), e);
    if (!meshesBuilt || !gpu->line.build(header.c_str(), kLineVertex, kLineFragment, e) ||
        !gpu->sky.build(header.c_str(), kSkyVertex, kSkyFragment, e) ||
        !gpu->fxaa.build(header.c_str(), kFxaaVertex, kFxaaFragment, e) || !gpu->ui.create(header.c_str(), e) ||
        !gpu->skinned.create(header.c_str(), e) ||
        !gpu->skinnedDepth.build(header.c_str(), (std::string(SkinnedDraw::kVertexInputs) + kSkinnedDepthMain).c_str(),
                                 kSkinnedDepthFragment, e) ||
        !gpu->shadow.create(header.c_str(), kShadowSize, e)) {
        error = "shaders (" + window_.glVersion() + "): " + e;
        gpu.reset();
        window_.close();
        return false;
    }
    for (int v = 0; v < kVariants; ++v) {
        const GlProgram& p = gpu->meshPrograms[static_cast<std::size_t>(v)];
        gpu->meshU[static_cast<std::size_t>(v)] = Gpu::MeshUniforms{
            p.uniform("uViewProj"),   p.uniform("uEye"),     p.uniform("uLightDir"), p.uniform("uFogColor"),
            p.uniform("uFogDensity"), p.uniform("uOutline"), p.uniform("uGround"),   p.uniform("uShadowOn")};
    }
    gpu->lineViewProj = gpu->line.uniform("uViewProj");
    gpu->skyTop = gpu->sky.uniform("uTop");
    gpu->skyBottom = gpu->sky.uniform("uBottom");
    gpu->skyDetail = gpu->sky.uniform("uDetail");
    gpu->skyRight = gpu->sky.uniform("uRight");
    gpu->skyUp = gpu->sky.uniform("uUp");
    gpu->skyForward = gpu->sky.uniform("uForward");
    gpu->skyHalf = gpu->sky.uniform("uHalf");
    gpu->skyShift = gpu->sky.uniform("uShift");
    gpu->skyClouds = gpu->sky.uniform("uClouds");
    gpu->skinnedDepthAt = {gpu->skinnedDepth.uniform("uJoints"), gpu->skinnedDepth.uniform("uPalette")};
    gpu->skinnedDepthViewProj = gpu->skinnedDepth.uniform("uLightViewProj");
    // The figures join every camera's shadow pass with their own program.
    Gpu* gp = gpu.get();
    gpu->shadow.addCaster([gp](const ShadowMap::View& view) {
        if (gp->skinnedCasters.empty()) return 0;
        gp->skinnedDepth.use();
        glUniformMatrix4fv(gp->skinnedDepthViewProj, 1, GL_FALSE, view.lightViewProj);
        int calls = 0;
        for (const SkinnedMesh* m : gp->skinnedCasters) calls += gp->skinned.drawGeometry(*m, gp->skinnedDepthAt);
        glBindVertexArray(0);
        return calls;
    });
    gpu->fxaaFrame = gpu->fxaa.uniform("uFrame");
    gpu->fxaaPixel = gpu->fxaa.uniform("uPixel");
    gpu->meshes.create();
    gpu->grounds.create();
    glGenBuffers(1, &gpu->instanceVbo);
    glGenBuffers(1, &gpu->shadowVbo);
    glGenVertexArrays(1, &gpu->skyVao);
    glGenVertexArrays(1, &gpu->lineVao);
    glGenBuffers(1, &gpu->lineVbo);
    glBindVertexArray(gpu->lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatsPerLineVertex * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFloatsPerLineVertex * sizeof(float),
                          // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    gpu_ = std::move(gpu);
    ready_ = true;
    // Game code reads the screen size from its first frame on.
    layout();
    return true;
}

void RenderSystem::shutdown() {
    gpu_.reset();  // needs the context, so before the window closes
    window_.close();
    ready_ = false;
}

std::string RenderSystem::antialiasing() const {
    if (!ready_) return "none";
    const std::string scale =
        worldScale_ < 1 ? ", the world at " + std::to_string(static_cast<int>(std::lround(worldScale_ * 100))) + " %"
                        : "";
    switch (aa_) {
    case Aa::Window:
        return std::to_string(window_.samples()) + "x MSAA";
    case Aa::Frame:
        return std::to_string(frameSamples_) + "x MSAA";
    case Aa::PostFilter:
        return "post filter (FXAA)" + scale;
    case Aa::None:
        break;
    }
    return "none";
}

void RenderSystem::addShadowCaster(ShadowMap::Caster caster) {
    if (gpu_) gpu_->shadow.addCaster(std::move(caster));
}

int RenderSystem::targetSize(float canvasHeight) {
    const float wanted = static_cast<float>(kTargetSize) * canvasHeight / Canvas::kReferenceHeight;
    const int steps = static_cast<int>(std::ceil(std::max(wanted, 0.0f) / 16));
    return std::clamp(steps * 16, 128, kTargetSize);
}

// Finds the largest centred rectangle with the canvas's aspect. If that aspect were 2, a 1000 x
// 400 window would be too wide: the canvas becomes 800 wide and starts at x = 100. Sizes below 1
// count as 1, which avoids a division by zero for a minimised window.
Rect RenderSystem::letterbox(int width, int height) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    const float aspect = Canvas::kReferenceWidth / Canvas::kReferenceHeight;
    if (w / h > aspect) {
        const float cw = std::round(h * aspect);
        return {std::floor((w - cw) * 0.5f), 0, cw, h};
    }
    const float ch = std::round(w / aspect);
    return {0, std::floor((h - ch) * 0.5f), w, ch};
}

void RenderSystem::setLiveInput(LiveInput* input) {
    // The pointer is kept, not owned, so the input has to outlive its use here; null detaches it.
    live_ = input;
    if (ready_) layout();
}

void RenderSystem::layout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    window_.drawableSize(dw, dh);
    window_.windowSize(ww, wh);
    Screen::setSize(dw, dh);
    canvasRect_ = letterbox(dw, dh);
    if (live_ && ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        // LiveInput works in window coordinates with the origin at the top left.
        const float sx = static_cast<float>(ww) / static_cast<float>(dw);
        const float sy = static_cast<float>(wh) / static_cast<float>(dh);
        live_->setWindowSize(ww, wh);
        // The canvas rectangle counts y from the bottom, so its top edge, `yMax`, is subtracted
        // from the height to get the distance from the top.
        live_->setViewport(static_cast<int>(std::lround(canvasRect_.x * sx)),
                           static_cast<int>(std::lround((static_cast<float>(dh) - canvasRect_.yMax()) * sy)),
                           static_cast<int>(std::lround(canvasRect_.width * sx)),
                           static_cast<int>(std::lround(canvasRect_.height * sy)));
    }
}

void RenderSystem::render(Engine& engine) {
    if (!ready_ || !drawing_) return;
    drawFrame(engine);
    window_.swap();
    // The frame rate over the last whole second of shown frames.
    const auto now = std::chrono::steady_clock::now();
    if (rateFrames_ == 0) rateStart_ = now;
    ++rateFrames_;
    const double span = std::chrono::duration<double>(now - rateStart_).count();
    if (span >= 1.0) {
        framesPerSecond_ = static_cast<double>(rateFrames_ - 1) / span;
        rateFrames_ = 1;
        rateStart_ = now;
        ++rateReports_;
    }
}

namespace {

// A camera's viewport in a framebuffer's pixels.
struct Pixels {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(const Pixels& o) const {
        return x <= o.x && y <= o.y && x + width >= o.x + o.width && y + height >= o.y + o.height;
    }
};

Pixels pixelsOf(const Camera& cam, int fbW, int fbH) {
    const ViewportRect v = cam.viewport;
    const float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
    const float x1 = std::clamp(v.x + v.width, 0.0f, 1.0f), y1 = std::clamp(v.y + v.height, 0.0f, 1.0f);
    Pixels px;
    px.x = static_cast<int>(std::lround(x0 * static_cast<float>(fbW)));
    px.y = static_cast<int>(std::lround(y0 * static_cast<float>(fbH)));
    px.width = static_cast<int>(std::lround(x1 * static_cast<float>(fbW))) - px.x;
    px.height = static_cast<int>(std::lround(y1 * static_cast<float>(fbH))) - px.y;
    return px;
}

}  // namespace

void RenderSystem::lap(double* into) {
    if (!timeParts_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    if (into) *into += std::chrono::duration<double, std::milli>(now - partStart_).count();
    partStart_ = now;
}

void RenderSystem::drawFrame(Engine& engine) {
    if (!ready_) return;
    const auto started = std::chrono::steady_clock::now();
    Gpu& g = *gpu_;
    partTimes_ = {};

    layout();
    int dw = 0, dh = 0;
    window_.drawableSize(dw, dh);
    gather(engine);
    lap(nullptr);

    int calls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The screen's cameras by depth; one whose viewport a later camera covers whole is never
    // seen (every camera clears its viewport first), so it is not drawn at all: while the ball
    // camera or the intro camera shows, the batting view costs nothing.
    std::vector<const Camera*> all;
    for (const Camera* cam : g.cameras)
        if (cam->targetTexture.empty()) all.push_back(cam);
    // With the post filter the world is drawn into a frame of the window's size first, and
    // filtered into the window; the canvas comes after, its text left sharp.
    const bool anyWorld = std::any_of(all.begin(), all.end(), [](const Camera* c) { return !c->backgroundOnly; });
    const bool drawn = (aa_ == Aa::PostFilter || aa_ == Aa::Frame) && anyWorld && dw > 0 && dh > 0;
    // The frame the world is drawn in: the window's size, or less for the post filter to scale up.
    const bool scaled = drawn && aa_ == Aa::PostFilter && worldScale_ < 1;
    const int fw = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(dw) * worldScale_))) : dw;
    const int fh = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(dh) * worldScale_))) : dh;
    std::vector<const Camera*> screen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Pixels mine = pixelsOf(*all[i], fw, fh);
        bool covered = false;
        for (std::size_t j = i + 1; j < all.size() && !covered; ++j) covered = pixelsOf(*all[j], fw, fh).contains(mine);
        if (!covered) screen.push_back(all[i]);
    }
    // The first screen camera's shadow map before the render targets: a software rasteriser's
    // threads fill the map while the main thread works out the face view's vertices, instead of
    // the world's first shadowed shape waiting for it.
    const Camera* shadowedFirst = nullptr;
    for (const Camera* cam : screen)
        if (!cam->backgroundOnly && cam->cullingMask != 0 && pixelsOf(*cam, fw, fh).width > 0 &&
            pixelsOf(*cam, fw, fh).height > 0) {
            shadowedFirst = cam;
            break;
        }
    bool earlyShadows = false;
    if (shadowedFirst && shadowedFirst->shadowDistance > 0) {
        g.eye = shadowedFirst->transform().position();
        calls += drawShadows(*shadowedFirst, shadowedFirst->aspect());
        earlyShadows = g.shadowsOn;
        lap(&partTimes_.shadows);
    }

    // Render targets next, so the canvas shows this frame's picture.
    for (const Camera* cam : g.cameras) {
        if (cam->targetTexture.empty()) continue;
        const int side = targetSize(canvasRect_.height);
        const auto& t = g.target(cam->targetTexture, side);
        const float aspect = cam->viewport.height > 0 ? cam->viewport.width / cam->viewport.height : 1.0f;
        calls += drawCamera(*cam, t.fbo, side, side, aspect);
    }
    const GLuint world = drawn ? g.worldFrame(fw, fh, frameSamples_) : 0;
    if (world) {
        glBindFramebuffer(GL_FRAMEBUFFER, world);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, fw, fh);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* cam : screen)
        calls += drawCamera(*cam, world, fw, fh, cam->aspect(), earlyShadows && cam == shadowedFirst);
    lap(nullptr);
    if (world && aa_ == Aa::Frame) {
        // The samples resolved into the single-sampled frame, and that copied into the window.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, world);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.frameTarget.resolved);
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.frameTarget.resolved);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++calls;
    } else if (world) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, dw, dh);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        g.fxaa.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.frameTarget.color);
        glUniform1i(g.fxaaFrame, 0);
        glUniform2f(g.fxaaPixel, 1.0f / static_cast<float>(fw), 1.0f / static_cast<float>(fh));
        glBindVertexArray(g.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++calls;
    }

    lap(&partTimes_.filter);
    calls += drawCanvas(engine, dw, dh);
    lap(&partTimes_.canvas);

    drawCalls_ = calls;
    ++framesDrawn_;
    cpuSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void RenderSystem::gather(Engine& engine) {
    Gpu& g = *gpu_;
    g.drawn.clear();
    g.lines.clear();
    g.skinnedAll.clear();
    g.cameras.clear();
    ++g.frame;
    auto* model = engine.system<RenderRegistry>();
    if (!model) {
        // Only the canvas can be drawn: say so once rather than show an empty world silently.
        if (!warnedNoModel_) engine.log().error("render", "the engine has no RenderRegistry: only the canvas is drawn");
        warnedNoModel_ = true;
        return;
    }
    const double now = engine.time().time;
    // The registry holds the live ones; what shows this frame is judged here, and each shape's
    // instance is worked out once for all the cameras.
    for (MeshRenderer* m : model->meshes()) {
        if (!m->visible()) continue;
        const Transform& t = m->transform();
        Drawn d;
        Vec3 scale = t.lossyScale();
        Quat rot = t.rotation();
        Color colour = m->color;
        int shape = MeshCache::index(m->primitive);
        if (m->rubble) {
            // A chunk of its own shape, size and tilt, a shade lighter or darker than the rest.
            const std::uint32_t v = m->variant;
            shape = MeshCache::rubbleShape(v);
            const float size = 0.6f + 0.65f * unitHash(v, 1);
            scale =
                Vec3::scale(scale, Vec3{size * (0.75f + 0.5f * unitHash(v, 2)), size * (0.55f + 0.5f * unitHash(v, 3)),
                                        size * (0.75f + 0.5f * unitHash(v, 4))});
            rot = rot * Quat::euler(unitHash(v, 5) * 50 - 25, unitHash(v, 6) * 360, unitHash(v, 7) * 50 - 25);
            const float shade = 0.82f + 0.3f * unitHash(v, 8);
            colour = {std::min(colour.r * shade, 1.0f), std::min(colour.g * shade, 1.0f),
                      std::min(colour.b * shade, 1.0f), colour.a};
        }
        setInstance(d.data, t.position(), rot, scale, colour, styleOf(*m));
        const Vec3 h = halfExtent(shape);
        d.centre = t.position();
        d.radius = Vec3{h.x * std::fabs(scale.x), h.y * std::fabs(scale.y), h.z * std::fabs(scale.z)}.magnitude();
        d.shape = static_cast<std::int16_t>(shape);
        d.kind = colour.a < 1 ? Kind::Blended : Kind::Opaque;
        d.casts = m->castShadows && d.kind == Kind::Opaque && m->primitive != Primitive::Plane;
        d.layer = m->sceneObject().layer();
        d.diameter = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        d.minPixels = m->minPixels;
        d.key = m->variant;
        g.drawn.push_back(d);
        if (m->trailSeconds > 0) {
            TrailHistory& trail = g.trails[m];
            trail.seen = g.frame;
            trail.seconds = m->trailSeconds;
            trail.width = m->trailWidth;
            trail.minPixels = m->minPixels;
            trail.color = m->trailColor;
            trail.layer = d.layer;
            const Vec3 at = t.position();
            // A jump (the ball put back for the next pitch) starts a new trail.
            if (!trail.points.empty() && Vec3::distance(trail.points.back().first, at) > 12) trail.points.clear();
            if (trail.points.empty() || Vec3::distance(trail.points.back().first, at) > 1e-3f)
                trail.points.emplace_back(at, now);
            while (!trail.points.empty() && now - trail.points.front().second > trail.seconds) trail.points.pop_front();
        }
    }
    // A trail whose shape no longer shows goes with it.
    std::erase_if(g.trails, [&](const auto& kv) { return kv.second.seen != g.frame; });
    // Particles, each where its emitter's description puts it at its age: glowing ones add
    // up as light, solid ones (rubble) are lit and outlined like any shape, smoke covers.
    for (ParticleEmitter* p : model->particles()) {
        if (!p->isPlaying() || p->lifetime <= 0) continue;
        double age = p->elapsed();
        if (p->looping) age = std::fmod(age, static_cast<double>(p->lifetime));
        const int shape = MeshCache::index(p->shape);
        // Solid boxes flying off a crush are drawn as chunks of rubble, one of each kind in turn.
        const bool chunks = p->look == ParticleEmitter::Look::Solid && p->shape == Primitive::Box;
        const Kind kind = p->look == ParticleEmitter::Look::Glow    ? Kind::Glow
                          : p->look == ParticleEmitter::Look::Solid ? Kind::Opaque
                                                                    : Kind::Blended;
        const Style style{0, p->look == ParticleEmitter::Look::Solid ? 1.0f : 0.0f, 2.4f, 0};
        const int layer = p->sceneObject().layer();
        const float reach = halfExtent(shape).magnitude();
        const Vec3 from = p->transform().position();
        const std::uint32_t emitterKey =
            static_cast<std::uint32_t>(std::lround(from.x * 7 + from.y * 131 + from.z * 1031)) ^
            (p->variant * 2654435761u) ^ static_cast<std::uint32_t>(p->count * 97);
        for (int i = 0; i < std::min(p->count, 2000); ++i) {
            const ParticleEmitter::Particle q = p->particle(i, static_cast<float>(age));
            if (!q.alive || q.size <= 0 || q.color.a <= 0) continue;
            Color c = q.color;
            if (kind == Kind::Opaque) c.a = 1;
            Drawn d;
            setInstance(d.data, q.position, Quat::euler(q.euler.x, q.euler.y, q.euler.z), {q.size, q.size, q.size}, c,
                        style);
            d.centre = q.position;
            d.radius = reach * q.size;
            d.shape = static_cast<std::int16_t>(chunks ? MeshCache::rubbleShape(static_cast<std::uint32_t>(i)) : shape);
            d.kind = kind;
            d.casts = false;
            d.layer = layer;
            d.diameter = q.size;
            d.minPixels = 0;
            d.key = emitterKey + static_cast<std::uint32_t>(i) * 40503u;
            g.drawn.push_back(d);
        }
    }
    for (LineRenderer* l : model->lines())
        if (l->positionCount() >= 2) g.lines.push_back(l);
    g.skinnedAll.clear();
    g.skinnedBounds.clear();
    for (SkinnedMesh* m : model->skinnedMeshes()) {
        if (!m->visible()) continue;
        g.skinnedAll.push_back(m);
        // Round its joints, with room for the skin and clothes about them (a hand, a skirt).
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        int n = 0;
        for (std::size_t j = 0; j < m->jointCount(); ++j) {
            const SceneObject* joint = m->joint(j);
            if (!joint) continue;
            const Vec3 p = joint->transform().position();
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            ++n;
        }
        if (n == 0) {
            g.skinnedBounds.push_back({m->transform().position(), 1e6f});
            continue;
        }
        const Vec3 centre = (lo + hi) * 0.5f;
        g.skinnedBounds.push_back({centre, (hi - lo).magnitude() * 0.5f + 0.6f});
    }
    g.cameras = Camera::allCameras(engine);
}

int RenderSystem::drawCamera(const Camera& cam, unsigned framebuffer, int fbW, int fbH, float aspect,
                             bool shadowsDrawn) {
    const Pixels p = pixelsOf(cam, fbW, fbH);
    const PixelRect px{p.x, p.y, p.width, p.height};
    if (px.width <= 0 || px.height <= 0) return 0;
    // A backdrop camera, or one that sees no layer, only clears (the bars of a fixed aspect
    // view keep their exact colour).
    const bool scene = !cam.backgroundOnly && cam.cullingMask != 0;
    int calls = 0;
    if (scene) {
        // Outlines about 2 px wide on a 1280-pixel-high view, never under one pixel.
        const float pixels = std::max(1.0f, static_cast<float>(px.height) / 600.0f);
        gpu_->outlinePerUnit = pixels * 2 * std::tan(std::clamp(cam.fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f) /
                               static_cast<float>(px.height);
        batch(cam, aspect, px.height);
        lap(nullptr);
        if (shadowsDrawn) {
            gpu_->shadowsOn = true;
        } else {
            calls += drawShadows(cam, aspect);
            lap(&partTimes_.shadows);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A target's picture that was sampled last (the face view on the canvas, the frame by the
    // post filter) must not stay bound while it is drawn into: WebGL 2 refuses such a draw
    // ("feedback loop"), where desktop drivers let it pass.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    calls += submit(cam, px, scene);
    lap(cam.targetTexture.empty() ? &partTimes_.world : &partTimes_.targets);
    return calls;
}

void RenderSystem::batch(const Camera& cam, float aspect, int pixelHeight) {
    Gpu& g = *gpu_;
    const Transform& ct = cam.transform();
    g.eye = ct.position();
    const Mat4 vp =
        viewProjection(g.eye, ct.rotation(), cam.fieldOfView, aspect, cam.nearClip, cam.farClip, cam.lensShiftNow());
    g.viewProj = vp.m;
    const Frustum frustum(vp);
    // Pixels a unit at unit distance covers, for the shapes drawn at a least size.
    const float pixelsPerUnit =
        static_cast<float>(pixelHeight) / (2 * std::tan(std::clamp(cam.fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f));

    for (auto& list : g.opaque) list.clear();
    for (auto& list : g.blended) list.clear();
    for (auto& list : g.glowing) list.clear();
    // How many screens' worth the see-through and glowing shapes in view would cover: a crush
    // right under the camera piles up dozens of screen-sized puffs, and past a few screens
    // more of them add nothing to see but cost every pixel again. Past the budget only a
    // share of them is drawn, the same share from frame to frame.
    const float screenArea = static_cast<float>(pixelHeight) * static_cast<float>(pixelHeight) * aspect;
    float covered[2] = {0, 0};
    for (const Drawn& d : g.drawn) {
        if (d.kind == Kind::Opaque || !cam.drawsLayer(d.layer) || !frustum.sees(d.centre, d.radius)) continue;
        const float dist = std::max(std::sqrt((d.centre - g.eye).sqrMagnitude()), d.radius);
        const float r = d.radius * pixelsPerUnit / dist;
        covered[d.kind == Kind::Glow ? 1 : 0] += std::min(3.1416f * r * r / screenArea, 1.0f);
    }
    const float keep[2] = {std::min(1.0f, kFillBudget / std::max(covered[0], 1e-3f)),
                           std::min(1.0f, kFillBudget / std::max(covered[1], 1e-3f))};
    // What this camera sees: the shapes of its layers within its view.
    for (int i = 0; i < static_cast<int>(g.drawn.size()); ++i) {
        const Drawn& d = g.drawn[static_cast<std::size_t>(i)];
        if (!cam.drawsLayer(d.layer) || !frustum.sees(d.centre, d.radius)) continue;
        const float dist = (d.centre - g.eye).sqrMagnitude();
        // A glowing sphere is a disc turned to the eye; a round shape has fewer vertices the
        // fewer pixels it covers.
        const auto shape = static_cast<std::size_t>(
            d.kind == Kind::Glow && d.shape == MeshCache::index(Primitive::Sphere)
                ? MeshCache::kDisc
                : MeshCache::shapeFor(d.shape, d.diameter * pixelsPerUnit / std::max(std::sqrt(dist), 1e-3f)));
        // A glow or a puff of smoke the camera is in or next to fades out rather than fill the
        // picture (a camera flying through an explosion).
        if (d.kind != Kind::Opaque && nearFade(dist, d.radius) <= 0) continue;
        if (d.kind != Kind::Opaque && unitHash(d.key, 11) >= keep[d.kind == Kind::Glow ? 1 : 0]) continue;
        if (d.kind == Kind::Opaque)
            g.opaque[shape * 3 + static_cast<std::size_t>(solidVariant(d.data[20]))].push_back({dist, i});
        else if (d.kind == Kind::Blended)
            g.blended[shape].push_back({dist, i});
        else
            g.glowing[shape].push_back({dist, i});
    }
    // Solid shapes nearest first: what they hide is never shaded.
    for (auto& list : g.opaque) std::sort(list.begin(), list.end());

    // One instanced draw per shape and pass: the solid shapes, their outlines, the
    // see-through ones, the glowing particles. See-through ones keep their hierarchy order.
    g.instances.clear();
    g.batches.clear();
    auto add = [&](const std::vector<std::pair<float, int>>& list, int shape, std::initializer_list<Pass> passes,
                   int solid) {
        if (list.empty()) return;
        const int first = static_cast<int>(g.instances.size() / kFloatsPerInstance);
        for (const auto& [dist, index] : list) {
            const Drawn& d = g.drawn[static_cast<std::size_t>(index)];
            const std::size_t at = g.instances.size();
            g.instances.insert(g.instances.end(), d.data.begin(), d.data.end());
            if (d.kind != Kind::Opaque) g.instances[at + 19] *= nearFade(dist, d.radius);
            if (shape == MeshCache::kDisc) {
                // Square to the line from the eye, at the sphere's near side (so it covers what
                // the sphere would) and as wide as the sphere's outline seen from there.
                const float far = std::sqrt(dist), half = d.diameter * 0.5f;
                const Vec3 f = (d.centre - g.eye) * (1 / std::max(far, 1e-4f));
                const float nearD = std::max(far - half, 1e-3f);
                const float across = 2 * nearD * std::tan(std::asin(std::min(half / std::max(far, 1e-4f), 0.999f)));
                const Vec3 side = std::fabs(f.y) > 0.99f ? Vec3::forward() : Vec3::up();
                const Vec3 r = Vec3::cross(side, f).normalized() * across;
                const Vec3 u = Vec3::cross(f, r.normalized()) * across;
                const Vec3 z = f * across;
                const Vec3 p = g.eye + f * nearD;
                const float place[15] = {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z};
                std::copy(std::begin(place), std::end(place), g.instances.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (d.minPixels > 0) {
                // Grown about its centre to the least size it is drawn at.
                const float across = d.diameter * pixelsPerUnit / std::max(std::sqrt(dist), 1e-3f);
                if (across > 0 && across < d.minPixels) {
                    const float k = d.minPixels / across;
                    for (std::size_t c = 0; c < 12; ++c) g.instances[at + c] *= k;
                }
            }
        }
        for (Pass pass : passes) {
            const int variant = pass == Pass::Outline      ? kOutline
                                : pass == Pass::SeeThrough ? kSeeThrough
                                : pass == Pass::Glow       ? kGlow
                                                           : solid;
            g.batches.push_back({shape, first, static_cast<int>(list.size()), pass, variant});
        }
    };
    for (int s = 0; s < MeshCache::kShapeCount; ++s)
        for (int v = 0; v < 3; ++v)
            add(g.opaque[static_cast<std::size_t>(s * 3 + v)], s, {Pass::Solid, Pass::Outline}, v);
    for (int s = 0; s < MeshCache::kShapeCount; ++s) {
        auto& list = g.blended[static_cast<std::size_t>(s)];
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        add(list, s, {Pass::SeeThrough}, kPlain);
    }
    for (int s = 0; s < MeshCache::kShapeCount; ++s)
        add(g.glowing[static_cast<std::size_t>(s)], s, {Pass::Glow}, kPlain);
    // Solid passes first, so every outline is drawn against the finished solid picture.
    std::stable_sort(g.batches.begin(), g.batches.end(),
                     [](const Batch& a, const Batch& b) { return a.pass < b.pass; });

    // The figures in view.
    g.skinnedSeen.clear();
    for (std::size_t i = 0; i < g.skinnedAll.size(); ++i) {
        const SkinnedMesh* m = g.skinnedAll[i];
        if (cam.drawsLayer(m->sceneObject().layer()) &&
            frustum.sees(g.skinnedBounds[i].first, g.skinnedBounds[i].second))
            g.skinnedSeen.push_back(m);
    }

    // Lines: flat ribbons of their width, turned to face the camera.
    g.lineVertices.clear();
    auto ribbon = [&](Vec3 a, Vec3 b, float wa, float wb, Color ca, Color cb) {
        const Vec3 dir = b - a;
        Vec3 sa = Vec3::cross(dir, g.eye - a).normalized(), sb = Vec3::cross(dir, g.eye - b).normalized();
        if (sa.sqrMagnitude() == 0 || sb.sqrMagnitude() == 0) return;
        sa = sa * (wa * 0.5f);
        sb = sb * (wb * 0.5f);
        const Vec3 q[6] = {a - sa, a + sa, b + sb, a - sa, b + sb, b - sb};
        const Color qc[6] = {ca, ca, cb, ca, cb, cb};
        for (int i = 0; i < 6; ++i)
            g.lineVertices.insert(g.lineVertices.end(), {q[i].x, q[i].y, q[i].z, qc[i].r, qc[i].g, qc[i].b, qc[i].a});
    };
    for (LineRenderer* l : g.lines) {
        if (!cam.drawsLayer(l->sceneObject().layer())) continue;
        const std::vector<Vec3> pts = l->worldPositions();
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            ribbon(pts[i], pts[i + 1], l->width, l->width, l->color, l->color);
    }
    // Trails: a ribbon through the positions drawn, narrowing and fading to nothing at the tail;
    // as wide as the shape is drawn at its head, however far off.
    for (const auto& entry : g.trails) {
        // A plain reference, not a structured binding: the lambdas below capture it, which clang
        // 14 (the fuzzing build's and the browser build's compiler) cannot do with a binding.
        const auto& trail = entry.second;
        if (!cam.drawsLayer(trail.layer) || trail.points.size() < 2) continue;
        const std::size_t n = trail.points.size();
        auto widthAt = [&](std::size_t i) {
            const Vec3 p = trail.points[i].first;
            const float least = trail.minPixels / pixelsPerUnit * std::max(Vec3::distance(p, g.eye), 1e-3f);
            return std::max(trail.width, least) * static_cast<float>(i) / static_cast<float>(n - 1);
        };
        auto colourAt = [&](std::size_t i) {
            Color c = trail.color;
            c.a *= static_cast<float>(i) / static_cast<float>(n - 1);
            return c;
        };
        for (std::size_t i = 0; i + 1 < n; ++i)
            ribbon(trail.points[i].first, trail.points[i + 1].first, widthAt(i), widthAt(i + 1), colourAt(i),
                   colourAt(i + 1));
    }
}

int RenderSystem::drawShadows(const Camera& cam, float aspect) {
    Gpu& g = *gpu_;
    g.shadowsOn = false;
    const float reachOfView = std::min(cam.shadowDistance, cam.farClip);
    if (reachOfView <= 0) return 0;
    // The sphere round the part of the view that shows shadows (the lens shift included).
    const Transform& ct = cam.transform();
    const Quat rot = ct.rotation();
    const Vec3 r = rot * Vec3::right(), u = rot * Vec3::up(), f = rot * Vec3::forward();
    const float th = std::tan(std::clamp(cam.fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f);
    const Vec2 shift = cam.lensShiftNow();
    const float nearD = std::max(cam.nearClip, 1e-3f);
    Vec3 corners[8];
    int k = 0;
    for (float dist : {nearD, reachOfView})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] = g.eye + (f + r * ((sx + shift.x) * th * aspect) + u * ((sy + shift.y) * th)) * dist;
    Vec3 centre{};
    for (const Vec3& c : corners) centre = centre + c * 0.125f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, Vec3::distance(c, centre));
    // Whole world units: the box does not breathe as the camera turns.
    radius = std::ceil(radius);
    g.shadow.fit(centre, radius, kSunDirection, 80);

    // The figures within the sun's box cast too, in view or not.
    g.skinnedCasters.clear();
    for (std::size_t i = 0; i < g.skinnedAll.size(); ++i)
        if (cam.drawsLayer(g.skinnedAll[i]->sceneObject().layer()) &&
            g.shadow.sees(g.skinnedBounds[i].first, g.skinnedBounds[i].second))
            g.skinnedCasters.push_back(g.skinnedAll[i]);
    // The casters within the sun's box, by shape, into their own instance buffer.
    g.shadowInstances.clear();
    for (auto& run : g.casterRuns) run = {0, 0};
    std::array<std::vector<int>, MeshCache::kShapeCount> byShape;
    for (int i = 0; i < static_cast<int>(g.drawn.size()); ++i) {
        const Drawn& d = g.drawn[static_cast<std::size_t>(i)];
        if (d.casts && cam.drawsLayer(d.layer) && g.shadow.sees(d.centre, d.radius))
            byShape[static_cast<std::size_t>(MeshCache::shapeFor(d.shape, d.diameter / g.shadow.texelWorld()))]
                .push_back(i);
    }
    for (int s = 0; s < MeshCache::kShapeCount; ++s) {
        auto& run = g.casterRuns[static_cast<std::size_t>(s)];
        run.first = static_cast<int>(g.shadowInstances.size() / kFloatsPerInstance);
        for (int i : byShape[static_cast<std::size_t>(s)]) {
            const auto& data = g.drawn[static_cast<std::size_t>(i)].data;
            g.shadowInstances.insert(g.shadowInstances.end(), data.begin(), data.end());
        }
        run.second = static_cast<int>(byShape[static_cast<std::size_t>(s)].size());
    }
    int calls = 0;
    g.shadow.begin();
    if (!g.shadowInstances.empty()) {
        upload(g.shadowVbo, g.shadowVboBytes, g.shadowInstances);
        for (int s = 0; s < MeshCache::kShapeCount; ++s) {
            const auto& run = g.casterRuns[static_cast<std::size_t>(s)];
            calls += g.shadow.drawInstances(g.meshes.vertexArray(s), g.meshes.indexCount(s), run.second,
                                            static_cast<std::size_t>(run.first) * kFloatsPerInstance * sizeof(float));
        }
    }
    calls += g.shadow.drawCasters();
    glBindVertexArray(0);
    g.shadowsOn = true;
    return calls;
}

int RenderSystem::submit(const Camera& cam, PixelRect px, bool scene) {
    Gpu& g = *gpu_;
    int calls = 0;
    glViewport(px.x, px.y, px.width, px.height);
    glScissor(px.x, px.y, px.width, px.height);
    glEnable(GL_SCISSOR_TEST);
    const Color cc = cam.clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene) {
        glDisable(GL_SCISSOR_TEST);
        return calls;
    }

    // Sky: the camera's two colours, from the top of the view to its foot, and its clouds or
    // stars. Drawn after the solid shapes and before anything see-through, at the far plane,
    // so only the pixels no shape covers pay for it.
    // The skinned figures after the solid shapes and their outlines, before the sky and
    // anything see-through (their program culls nothing and draws its own outline).
    bool figuresDrawn = false;
    auto drawFigures = [&] {
        if (figuresDrawn) return;
        figuresDrawn = true;
        if (g.skinnedSeen.empty()) return;
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        calls += g.skinned.draw(g.skinnedSeen, {g.viewProj.data(), g.eye, kSunDirection, cam.fog(), cam.fogPerUnit(),
                                                g.outlinePerUnit, &g.shadow, kShadowUnit, g.shadowsOn});
        glBindVertexArray(0);
    };
    bool skyDrawn = false;
    auto drawSky = [&] {
        if (skyDrawn) return;
        skyDrawn = true;
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        const Camera::Sky sky = cam.skyColors();
        const Quat rot = cam.transform().rotation();
        const Vec3 r = rot * Vec3::right(), u = rot * Vec3::up(), f = rot * Vec3::forward();
        const float th = std::tan(std::clamp(cam.fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f);
        const float aspect = px.height > 0 ? static_cast<float>(px.width) / static_cast<float>(px.height) : 1.0f;
        const Vec2 shift = cam.lensShiftNow();
        g.sky.use();
        glUniform3f(g.skyTop, sky.top.r, sky.top.g, sky.top.b);
        glUniform3f(g.skyBottom, sky.bottom.r, sky.bottom.g, sky.bottom.b);
        glUniform1i(g.skyDetail, static_cast<int>(sky.detail));
        glUniform3f(g.skyRight, r.x, r.y, r.z);
        glUniform3f(g.skyUp, u.x, u.y, u.z);
        glUniform3f(g.skyForward, f.x, f.y, f.z);
        glUniform2f(g.skyHalf, th * aspect, th);
        glUniform2f(g.skyShift, shift.x, shift.y);
        glActiveTexture(GL_TEXTURE0 + kCloudUnit);
        glBindTexture(GL_TEXTURE_2D, g.grounds.clouds);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(g.skyClouds, kCloudUnit);
        glBindVertexArray(g.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++calls;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const Color fog = cam.fog();
    if (!g.batches.empty()) {
        upload(g.instanceVbo, g.instanceVboBytes, g.instances);
        glActiveTexture(GL_TEXTURE0 + kGroundUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, g.grounds.layers);
        glActiveTexture(GL_TEXTURE0);
        auto prepare = [&](const GlProgram& program, const Gpu::MeshUniforms& at) {
            program.use();
            glUniformMatrix4fv(at.viewProj, 1, GL_FALSE, g.viewProj.data());
            glUniform3f(at.eye, g.eye.x, g.eye.y, g.eye.z);
            glUniform3f(at.light, kSunDirection.x, kSunDirection.y, kSunDirection.z);
            glUniform3f(at.fogColor, fog.r, fog.g, fog.b);
            glUniform1f(at.fogDensity, cam.fogPerUnit());
            glUniform1i(at.ground, kGroundUnit);
            g.shadow.setUniforms(program, kShadowUnit, g.shadowsOn);
        };
        glEnable(GL_CULL_FACE);
        glFrontFace(kOutsideWinding);
        // Each program the batches use, readied once for this camera.
        std::array<bool, kVariants> used{};
        for (const Batch& b : g.batches) used[static_cast<std::size_t>(b.variant)] = true;
        for (int v = 0; v < kVariants; ++v) {
            if (!used[static_cast<std::size_t>(v)]) continue;
            const auto k = static_cast<std::size_t>(v);
            prepare(g.meshPrograms[k], g.meshU[k]);
            if (v == kOutline) glUniform1f(g.meshU[k].outline, g.outlinePerUnit);
        }
        int current = -1;
        for (const Batch& b : g.batches) {
            const bool outline = b.pass == Pass::Outline;
            if ((b.pass == Pass::SeeThrough || b.pass == Pass::Glow) && !skyDrawn) {
                drawFigures();
                drawSky();
                glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
                glEnable(GL_CULL_FACE);
                current = -1;
            }
            if (b.variant != current) {
                g.meshPrograms[static_cast<std::size_t>(b.variant)].use();
                current = b.variant;
            }
            glCullFace(outline ? GL_FRONT : GL_BACK);
            if (b.pass == Pass::SeeThrough || b.pass == Pass::Glow) {
                glEnable(GL_BLEND);
                // Glowing particles add up like light; see-through shapes cover.
                glBlendFunc(GL_SRC_ALPHA, b.pass == Pass::Glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glBindVertexArray(g.meshes.vertexArray(b.shape));
            const GLsizei stride = kFloatsPerInstance * sizeof(float);
            const std::size_t base = static_cast<std::size_t>(b.first) * stride;
            for (GLuint a = 0; a < 6; ++a)
                glVertexAttribPointer(
                    2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                    reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.meshes.indexCount(b.shape), GL_UNSIGNED_SHORT, nullptr, b.count);
            ++calls;
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
    }
    drawFigures();
    drawSky();

    if (!g.lineVertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        g.line.use();
        glUniformMatrix4fv(g.lineViewProj, 1, GL_FALSE, g.viewProj.data());
        glBindVertexArray(g.lineVao);
        upload(g.lineVbo, g.lineVboBytes, g.lineVertices);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.lineVertices.size() / kFloatsPerLineVertex));
        glBindVertexArray(0);
        ++calls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    return calls;
}

int RenderSystem::drawCanvas(Engine& engine, int width, int height) {
    Gpu& g = *gpu_;
    // The user interface over everything, into the window: the last camera drawn may have been
    // one that draws into a texture (a page whose only camera takes a photograph).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.ui.begin(width, height);
    const int calls = g.ui.paint(engine, canvasRect_, g.text, [&g](const std::string& name) -> unsigned {
        auto it = g.targets.find(name);
        return it == g.targets.end() ? 0u : it->second.color;
    });
    glDisable(GL_BLEND);
    g.text.endFrame();
    return calls;
}

// Copies the window's back buffer, so it has to run after drawing and before the swap, which
// leaves that buffer undefined. Without a window or with an empty one the image comes back empty.
Image8 RenderSystem::readPixels() const {
    Image8 img;
    if (!ready_) return img;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (w <= 0 || h <= 0) return img;
    // The cast comes first so that the product is computed in `size_t` and cannot overflow an
    // `int`.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.width = w;
    img.height = h;
    img.rgba.resize(raw.size());
    // Rows are copied in reverse: with a height of 3, image row 0 comes from GL row 2.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // GL's first row is the bottom one.
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row, img.rgba.data() + y * row);
    // Blending leaves arbitrary alpha in the framebuffer; the saved picture has to be opaque to
    // look as it does on screen.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// Paints on top of the frame `drawFrame` has just finished, relying on the window's framebuffer
// still being bound. It does not check `ready_`; its callers do.
void RenderSystem::drawOverlay(const Overlay& overlay) {
    Gpu& g = *gpu_;
    int dw = 0, dh = 0;
    window_.drawableSize(dw, dh);
    glViewport(0, 0, dw, dh);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.ui.begin(dw, dh);
    drawCalls_ += g.ui.paintOverlay(overlay, canvasRect_, g.text);
    glDisable(GL_BLEND);
}

void RenderSystem::present(Engine& engine, const Overlay& overlay) {
    if (!ready_) return;
    drawFrame(engine);
    drawOverlay(overlay);
    window_.swap();
}

// Draws a new frame and saves it without swapping, so the window goes on showing what it did.
// `overlay` may be null; false comes back with `error` set when there is no window.
bool RenderSystem::screenshot(Engine& engine, const std::string& path, std::string& error, const Overlay* overlay) {
    if (!ready_) {
        error = "no window to take a screenshot of";
        return false;
    }
    drawFrame(engine);
    if (overlay) drawOverlay(*overlay);
    return Screenshot::writePng(path, readPixels(), error);
}

}  // namespace platform
