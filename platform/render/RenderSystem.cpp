#include "platform/render/RenderSystem.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/LiveInput.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedDraw.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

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
// 0 for the shapes themselves; in the outline pass, the outline's width in world units per
// unit of distance from the eye.
uniform float uOutline;
out vec3 vNormal;
out vec4 vColor;
// From the eye, per vertex; its length is taken per fragment, so a big face (a ground of a
// thousand units) is fogged by each point's own distance, not by its far corners'.
out vec3 vFromEye;
// The point on the shape along its own axes in world units, its own normal and its size:
// what a facade is drawn from.
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vSize;
flat out vec4 vStyle;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    mat3 r = mat3(m);
    vec3 s = vec3(length(r[0]), length(r[1]), length(r[2]));
    vec3 p = aPos;
    if (uOutline > 0.0) {
        // The outline is the shape grown by its width on every side, of which only the faces
        // turned away from the eye are drawn: they show round the silhouette.
        float smallest = max(min(s.x, min(s.y, s.z)), 1e-4);
        float w = min(uOutline * length(m[3].xyz - uEye), 0.12 * smallest);
        p = aPos * (s + 2.0 * w) / max(s, vec3(1e-6));
    }
    vec4 wp = m * vec4(p, 1.0);
    // Normals go through the inverse transpose: rotation times inverse scale.
    vNormal = r * (aNormal / max(s * s, vec3(1e-8)));
    vColor = iColor;
    vFromEye = wp.xyz - uEye;
    vLocal = aPos * s;
    vLocalNormal = aNormal;
    vSize = s;
    vStyle = iStyle;
    gl_Position = uViewProj * wp;
    // A shape without an outline has nothing to draw in that pass.
    if (uOutline > 0.0 && iStyle.y < 0.5) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

const char* kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vFromEye;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vSize;
flat in vec4 vStyle;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uEmissive;
uniform float uOutline;
out vec4 fragColor;

float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }

// 1 inside the rectangle [lo, hi], its edge smoothed over a pixel.
float inside(vec2 p, vec2 lo, vec2 hi) {
    vec2 fw = max(fwidth(p), vec2(1e-4)) * 0.5;
    vec2 a = smoothstep(lo - fw, lo + fw, p) * (1.0 - smoothstep(hi - fw, hi + fw, p));
    return a.x * a.y;
}

// The facade on a box face: its colour, and how much of it glows (lit windows).
vec4 surface(vec3 base) {
    int kind = int(vStyle.x + 0.5);
    if (kind == 0) return vec4(base, 0.0);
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
}

void main() {
    float fog = clamp(1.0 - exp(-uFogDensity * length(vFromEye)), 0.0, 1.0);
    if (uOutline > 0.0) {
        // Only the grown shape's far side: where it faces the eye the shape itself shows.
        if (dot(vNormal, vFromEye) < 0.0) discard;
        fragColor = vec4(mix(vColor.rgb * 0.25, uFogColor, fog), 1.0);
        return;
    }
    vec4 s = surface(vColor.rgb);
    vec3 n = normalize(vNormal);
    // Two steps of light, as a cel-shaded picture has: the side away from the sun, the lit
    // side and a brighter face towards it.
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float band = smoothstep(0.12, 0.2, diffuse) * 0.7 + smoothstep(0.6, 0.68, diffuse) * 0.3;
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = mix(s.rgb * (0.42 + 0.16 * sky + 0.52 * band), s.rgb, s.a);
    vec3 c = mix(lit, vColor.rgb, uEmissive);
    // Glowing particles add their light, so fog fades them out instead of tinting them.
    fragColor = vec4(mix(mix(c, uFogColor, fog), c * (1.0 - fog), uEmissive), vColor.a);
}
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
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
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

// How a shape's faces are drawn: its surface, whether it has an outline, the window cell and
// the lit share (the mesh shader's iStyle).
struct Style {
    float surface = 0, outline = 0, cell = 2.4f, lit = 0;
};

void appendInstance(std::vector<float>& out, Vec3 pos, Quat rot, Vec3 scale, Color c, Style st = {}) {
    const Vec3 x = rot * Vec3{scale.x, 0, 0}, y = rot * Vec3{0, scale.y, 0}, z = rot * Vec3{0, 0, scale.z};
    out.insert(out.end(), {x.x,   x.y,   x.z,   0, y.x, y.y, y.z, 0,   z.x,        z.y,        z.z,     0,
                           pos.x, pos.y, pos.z, 1, c.r, c.g, c.b, c.a, st.surface, st.outline, st.cell, st.lit});
}

Style styleOf(const MeshRenderer& m) {
    return {static_cast<float>(m.surface), m.outline ? 1.0f : 0.0f, m.cell, m.lit};
}

constexpr int kFloatsPerInstance = 24;
constexpr int kFloatsPerLineVertex = 7;

// What shows this frame, from the engine's RenderRegistry.
struct SceneItems {
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleEmitter*> particles;
    std::vector<SkinnedMesh*> skinned;
};

// One instanced draw: `count` instances of a shape from `first` in the camera's instance list.
// Solid shapes are drawn first, then their outlines, then the see-through ones, then the
// glowing particles.
enum class Pass { Solid, Outline, SeeThrough, Glow };
struct Batch {
    int shape, first, count;
    Pass pass;
};

}  // namespace

struct RenderSystem::Gpu {
    GlProgram mesh, line;
    int meshViewProj = -1, meshEye = -1, meshLight = -1, meshFogColor = -1, meshFogDensity = -1, meshEmissive = -1,
        meshOutline = -1;
    int lineViewProj = -1;
    MeshCache meshes;
    UiPainter ui;
    TextRenderer text;
    SkinnedDraw skinned;
    std::vector<const SkinnedMesh*> skinnedSeen;  // by the camera being drawn
    GLuint instanceVbo = 0, lineVao = 0, lineVbo = 0;
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
    };
    std::map<std::string, Target, std::less<>> targets;
    // Gathered once a frame: what shows, and the cameras by depth.
    SceneItems items;
    std::vector<Camera*> cameras;
    // Batched per camera, then submitted.
    Vec3 eye;
    std::array<float, 16> viewProj{};
    std::array<std::vector<float>, MeshCache::kPrimitiveCount> opaque, blended, glowing;
    std::vector<float> instances, lineVertices;
    // The outline's width in world units per unit of distance, for the camera being drawn.
    float outlinePerUnit = 0;
    std::vector<Batch> batches;

    ~Gpu() {
        for (auto& [name, t] : targets) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
            glDeleteRenderbuffers(1, &t.depth);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &lineVbo);
        glDeleteVertexArrays(1, &lineVao);
        text.clear();
        ui.destroy();
        meshes.destroy();
    }

    const Target& target(const std::string& name) {
        auto it = targets.find(name);
        if (it != targets.end()) return it->second;
        Target t;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSize, kTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTargetSize, kTargetSize);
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
    if (!window_.open(options, error)) return false;
    auto gpu = std::make_unique<Gpu>();
    const char* header = window_.shaderHeader();
    std::string e;
    if (!gpu->mesh.build(header, kMeshVertex, kMeshFragment, e) ||
        !gpu->line.build(header, kLineVertex, kLineFragment, e) || !gpu->ui.create(header, e) ||
        !gpu->skinned.create(header, e)) {
        error = "shaders (" + window_.glVersion() + "): " + e;
        gpu.reset();
        window_.close();
        return false;
    }
    gpu->meshViewProj = gpu->mesh.uniform("uViewProj");
    gpu->meshEye = gpu->mesh.uniform("uEye");
    gpu->meshLight = gpu->mesh.uniform("uLightDir");
    gpu->meshFogColor = gpu->mesh.uniform("uFogColor");
    gpu->meshFogDensity = gpu->mesh.uniform("uFogDensity");
    gpu->meshEmissive = gpu->mesh.uniform("uEmissive");
    gpu->meshOutline = gpu->mesh.uniform("uOutline");
    gpu->lineViewProj = gpu->line.uniform("uViewProj");
    gpu->meshes.create();
    glGenBuffers(1, &gpu->instanceVbo);
    glGenVertexArrays(1, &gpu->lineVao);
    glGenBuffers(1, &gpu->lineVbo);
    glBindVertexArray(gpu->lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatsPerLineVertex * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFloatsPerLineVertex * sizeof(float),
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
}

void RenderSystem::drawFrame(Engine& engine) {
    if (!ready_) return;
    const auto started = std::chrono::steady_clock::now();
    Gpu& g = *gpu_;

    layout();
    int dw = 0, dh = 0;
    window_.drawableSize(dw, dh);
    gather(engine);

    int calls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Render targets first, so the canvas shows this frame's picture.
    for (const Camera* cam : g.cameras) {
        if (cam->targetTexture.empty()) continue;
        const auto& t = g.target(cam->targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        const float aspect = cam->viewport.height > 0 ? cam->viewport.width / cam->viewport.height : 1.0f;
        calls += drawCamera(*cam, kTargetSize, kTargetSize, aspect);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const Camera* cam : g.cameras)
        if (cam->targetTexture.empty()) calls += drawCamera(*cam, dw, dh, cam->aspect());

    calls += drawCanvas(engine, dw, dh);

    drawCalls_ = calls;
    ++framesDrawn_;
    cpuSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void RenderSystem::gather(Engine& engine) {
    Gpu& g = *gpu_;
    g.items.meshes.clear();
    g.items.lines.clear();
    g.items.particles.clear();
    g.items.skinned.clear();
    g.cameras.clear();
    auto* model = engine.system<RenderRegistry>();
    if (!model) {
        // Only the canvas can be drawn: say so once rather than show an empty world silently.
        if (!warnedNoModel_) engine.log().error("render", "the engine has no RenderRegistry: only the canvas is drawn");
        warnedNoModel_ = true;
        return;
    }
    // The registry holds the live ones; what shows this frame is judged here.
    for (MeshRenderer* m : model->meshes())
        if (m->visible()) g.items.meshes.push_back(m);
    for (LineRenderer* l : model->lines())
        if (l->positionCount() >= 2) g.items.lines.push_back(l);
    for (ParticleEmitter* p : model->particles())
        if (p->isPlaying()) g.items.particles.push_back(p);
    for (SkinnedMesh* m : model->skinnedMeshes())
        if (m->visible()) g.items.skinned.push_back(m);
    g.cameras = Camera::allCameras(engine);
}

int RenderSystem::drawCamera(const Camera& cam, int fbW, int fbH, float aspect) {
    const ViewportRect v = cam.viewport;
    const float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
    const float x1 = std::clamp(v.x + v.width, 0.0f, 1.0f), y1 = std::clamp(v.y + v.height, 0.0f, 1.0f);
    PixelRect px;
    px.x = static_cast<int>(std::lround(x0 * static_cast<float>(fbW)));
    px.y = static_cast<int>(std::lround(y0 * static_cast<float>(fbH)));
    px.width = static_cast<int>(std::lround(x1 * static_cast<float>(fbW))) - px.x;
    px.height = static_cast<int>(std::lround(y1 * static_cast<float>(fbH))) - px.y;
    if (px.width <= 0 || px.height <= 0) return 0;
    // A backdrop camera, or one that sees no layer, only clears (the bars of a fixed aspect
    // view keep their exact colour).
    const bool scene = !cam.backgroundOnly && cam.cullingMask != 0;
    if (scene) {
        // Outlines about 2 px wide on a 1280-pixel-high view, never under one pixel.
        const float pixels = std::max(1.0f, static_cast<float>(px.height) / 600.0f);
        gpu_->outlinePerUnit = pixels * 2 * std::tan(std::clamp(cam.fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f) /
                               static_cast<float>(px.height);
        batch(cam, aspect);
    }
    return submit(cam, px, scene);
}

void RenderSystem::batch(const Camera& cam, float aspect) {
    Gpu& g = *gpu_;
    const Transform& ct = cam.transform();
    g.eye = ct.position();
    g.viewProj =
        viewProjection(g.eye, ct.rotation(), cam.fieldOfView, aspect, cam.nearClip, cam.farClip, cam.lensShiftNow()).m;

    for (auto& list : g.opaque) list.clear();
    for (auto& list : g.blended) list.clear();
    for (auto& list : g.glowing) list.clear();
    for (MeshRenderer* m : g.items.meshes) {
        if (!cam.drawsLayer(m->sceneObject().layer())) continue;
        const Transform& t = m->transform();
        auto& list = m->color.a < 1 ? g.blended : g.opaque;
        appendInstance(list[static_cast<std::size_t>(MeshCache::index(m->primitive))], t.position(), t.rotation(),
                       t.lossyScale(), m->color, styleOf(*m));
    }
    g.skinnedSeen.clear();
    for (const SkinnedMesh* m : g.items.skinned)
        if (cam.drawsLayer(m->sceneObject().layer())) g.skinnedSeen.push_back(m);
    // Particles, each where its emitter's description puts it at its age: glowing ones add
    // up as light, solid ones (rubble) are lit and outlined like any shape, smoke covers.
    for (ParticleEmitter* p : g.items.particles) {
        if (!cam.drawsLayer(p->sceneObject().layer()) || p->lifetime <= 0) continue;
        double age = p->elapsed();
        if (p->looping) age = std::fmod(age, static_cast<double>(p->lifetime));
        const auto shape = static_cast<std::size_t>(MeshCache::index(p->shape));
        auto& list = p->look == ParticleEmitter::Look::Glow    ? g.glowing[shape]
                     : p->look == ParticleEmitter::Look::Solid ? g.opaque[shape]
                                                               : g.blended[shape];
        const Style style{0, p->look == ParticleEmitter::Look::Solid ? 1.0f : 0.0f, 2.4f, 0};
        for (int i = 0; i < std::min(p->count, 2000); ++i) {
            const ParticleEmitter::Particle q = p->particle(i, static_cast<float>(age));
            if (!q.alive || q.size <= 0 || q.color.a <= 0) continue;
            Color c = q.color;
            if (p->look == ParticleEmitter::Look::Solid) c.a = 1;
            appendInstance(list, q.position, Quat::euler(q.euler.x, q.euler.y, q.euler.z), {q.size, q.size, q.size}, c,
                           style);
        }
    }

    // One instanced draw per shape and pass: the solid shapes, their outlines, the
    // see-through ones, the glowing particles.
    g.instances.clear();
    g.batches.clear();
    auto add = [&g](const std::vector<float>& list, int shape, std::initializer_list<Pass> passes) {
        if (list.empty()) return;
        const int first = static_cast<int>(g.instances.size() / kFloatsPerInstance);
        g.instances.insert(g.instances.end(), list.begin(), list.end());
        for (Pass pass : passes)
            g.batches.push_back({shape, first, static_cast<int>(list.size() / kFloatsPerInstance), pass});
    };
    for (int s = 0; s < MeshCache::kPrimitiveCount; ++s)
        add(g.opaque[static_cast<std::size_t>(s)], s, {Pass::Solid, Pass::Outline});
    for (int s = 0; s < MeshCache::kPrimitiveCount; ++s)
        add(g.blended[static_cast<std::size_t>(s)], s, {Pass::SeeThrough});
    for (int s = 0; s < MeshCache::kPrimitiveCount; ++s) add(g.glowing[static_cast<std::size_t>(s)], s, {Pass::Glow});
    // Solid passes first, so every outline is drawn against the finished solid picture.
    std::stable_sort(g.batches.begin(), g.batches.end(),
                     [](const Batch& a, const Batch& b) { return a.pass < b.pass; });

    // Lines: flat ribbons of their width, turned to face the camera.
    g.lineVertices.clear();
    for (LineRenderer* l : g.items.lines) {
        if (!cam.drawsLayer(l->sceneObject().layer())) continue;
        const std::vector<Vec3> pts = l->worldPositions();
        const Color c = l->color;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec3 a = pts[i], b = pts[i + 1];
            Vec3 side = Vec3::cross(b - a, g.eye - a).normalized() * (l->width * 0.5f);
            if (side.sqrMagnitude() == 0) continue;
            const Vec3 q[6] = {a - side, a + side, b + side, a - side, b + side, b - side};
            for (const Vec3& v : q) g.lineVertices.insert(g.lineVertices.end(), {v.x, v.y, v.z, c.r, c.g, c.b, c.a});
        }
    }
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

    // Sky: the camera's two colours, from the top of the view to its foot.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    g.ui.begin(px.width, px.height);
    const Camera::Sky sky = cam.skyColors();
    g.ui.quad({0, 0, static_cast<float>(px.width), static_cast<float>(px.height)}, sky.top, sky.bottom);
    calls += g.ui.flush();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const Vec3 light = Vec3{0.35f, -1.0f, 0.55f}.normalized();
    // The skinned figures go after the solid shapes, before anything see-through.
    bool figuresDrawn = false;
    auto drawFigures = [&] {
        if (figuresDrawn) return;
        figuresDrawn = true;
        calls += g.skinned.draw(g.skinnedSeen,
                                {g.viewProj.data(), g.eye, light, cam.fog(), cam.fogPerUnit(), g.outlinePerUnit});
        g.mesh.use();
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    };
    if (!g.batches.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(float)), g.instances.data(),
                     GL_STREAM_DRAW);
        g.mesh.use();
        glUniformMatrix4fv(g.meshViewProj, 1, GL_FALSE, g.viewProj.data());
        glUniform3f(g.meshEye, g.eye.x, g.eye.y, g.eye.z);
        glUniform3f(g.meshLight, light.x, light.y, light.z);
        const Color fog = cam.fog();
        glUniform3f(g.meshFogColor, fog.r, fog.g, fog.b);
        glUniform1f(g.meshFogDensity, cam.fogPerUnit());
        for (const Batch& b : g.batches) {
            if (b.pass == Pass::SeeThrough || b.pass == Pass::Glow) drawFigures();
            glUniform1f(g.meshEmissive, b.pass == Pass::Glow ? 1.0f : 0.0f);
            glUniform1f(g.meshOutline, b.pass == Pass::Outline ? g.outlinePerUnit : 0.0f);
            if (b.pass == Pass::SeeThrough || b.pass == Pass::Glow) {
                glEnable(GL_BLEND);
                // Glowing particles add up like light; see-through shapes cover.
                glBlendFunc(GL_SRC_ALPHA, b.pass == Pass::Glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            const auto prim = static_cast<Primitive>(b.shape);
            glBindVertexArray(g.meshes.vertexArray(prim));
            const GLsizei stride = kFloatsPerInstance * sizeof(float);
            const std::size_t base = static_cast<std::size_t>(b.first) * stride;
            for (GLuint a = 0; a < 6; ++a)
                glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.meshes.indexCount(prim), GL_UNSIGNED_SHORT, nullptr, b.count);
            ++calls;
        }
        glBindVertexArray(0);
    }
    drawFigures();

    if (!g.lineVertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        g.line.use();
        glUniformMatrix4fv(g.lineViewProj, 1, GL_FALSE, g.viewProj.data());
        glBindVertexArray(g.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.lineVertices.size() * sizeof(float)),
                     g.lineVertices.data(), GL_STREAM_DRAW);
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
    // The user interface over everything.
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

Image8 RenderSystem::readPixels() const {
    Image8 img;
    if (!ready_) return img;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (w <= 0 || h <= 0) return img;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.width = w;
    img.height = h;
    img.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // GL's first row is the bottom one.
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row, img.rgba.data() + y * row);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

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
