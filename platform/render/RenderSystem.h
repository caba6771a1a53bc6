#pragma once
// Draws the frame into the game window (OpenGL ES 3.0 / WebGL 2), at the engine's render step,
// from the cameras and drawables in the engine's RenderRegistry (it never searches the scene):
//  1. cameras with a render target ("FaceView"), by depth, each into its offscreen texture;
//  2. the screen's cameras by depth, each clearing its normalised viewport to its colour and
//     drawing (unless it is a background-only camera) its sky (a gradient with clouds or
//     stars), the sun's shadow map for its view (the skinned figures cast into it too), the
//     lit, fogged, shadowed meshes of the layers it sees, the skinned figures
//     (platform/render/SkinnedDraw.h), the particle effects, the lines and the trails. A camera whose viewport
//     a later camera covers whole is never seen, and is not drawn;
//  3. every active canvas, in a 9 : 16 rectangle centred in the window (black bars beside
//     or above it). LiveInput gets the same rectangle, so pointer positions land on the
//     controls drawn under them.
// What shows is worked out once a frame (each shape's instance, a sphere round it); each
// camera then keeps what lies in its view (frustum culling, so the face view draws only her
// and what stands behind her) and draws it by shape and pass: the solid shapes nearest first
// (what they hide is never shaded), one draw per shape, one more for their outlines, one per
// shape for the see-through ones and the glowing particles; hundreds of blocks and buildings
// cost a handful of draw calls. Meshes are cel-shaded (two steps of light, the sun's shadow
// taking a face down to its dark step) with an outline round each solid shape and the facades
// and ground textures of their surfaces (MeshRenderer::Surface).
//
// Screen::setSize follows the framebuffer, so cameras' aspect ratios (and fixed-aspect
// camera behaviours) see the real window.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/System.h"
#include "platform/render/Screenshot.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/Window.h"
#include "platform/ui/Rect.h"

namespace platform {

class Camera;
class LiveInput;
struct Overlay;

class RenderSystem : public System {
public:
    // Side of the square offscreen textures that render-target cameras draw into, at the
    // canvas's reference height (1920 pixels); targetSize() follows the window.
    static constexpr int kTargetSize = 512;
    // The side for a canvas `canvasHeight` pixels high: as many texels to each pixel it is
    // shown on as at the reference height (a smaller window would only throw the rest away),
    // in steps of 16, at least 128 and at most kTargetSize.
    static int targetSize(float canvasHeight);

    RenderSystem();
    ~RenderSystem() override;

    // Opens the window and builds the GL resources. False with a message otherwise; the
    // system then draws nothing.
    bool open(const Window::Options& options, std::string& error);
    bool ready() const { return ready_; }
    // Releases the GL resources and closes the window (idempotent); later frames draw nothing.
    void shutdown();
    Window& window() { return window_; }

    // The pointer source to keep in step with the window lay-out (may be null).
    void setLiveInput(LiveInput* input);
    // Catch-up ticks run without drawing.
    void setDrawing(bool on) { drawing_ = on; }

    // Draws and shows the frame.
    void render(Engine& engine) override;
    // Draws the frame into the back buffer without showing it.
    void drawFrame(Engine& engine);
    // Draws the current state with an overlay over it (the pause menu) and shows it; the
    // game's scene is only read.
    void present(Engine& engine, const Overlay& overlay);
    // The back buffer as drawn last (top row first).
    Image8 readPixels() const;
    // Draws the current state again (with the overlay when given) and writes it as PNG.
    bool screenshot(Engine& engine, const std::string& path, std::string& error, const Overlay* overlay = nullptr);

    // A drawing of its own (the skinned figures) that casts the sun's shadow: run in every
    // camera's shadow pass (platform/render/ShadowMap.h). Needs the window open.
    void addShadowCaster(ShadowMap::Caster caster);

    // How edges are smoothed: "4x MSAA", "post filter (FXAA)" (with ", the world at 75 %" when
    // the world is drawn smaller than the window) or "none".
    std::string antialiasing() const;

    // Frames shown a second, measured over the last whole second of render() calls (0 until a
    // second has passed), and how many times it has been measured.
    double framesPerSecond() const { return framesPerSecond_; }
    std::int64_t frameRateMeasurements() const { return rateReports_; }

    // What each part of the frame took, in wall milliseconds, when timed: the render-target
    // cameras (the face view), the shadow maps, the screen's world, the smoothing filter and
    // the canvas. Timing waits for the GPU after each part, so a timed frame draws the same
    // picture but slower (nothing overlaps): for benchmarks, never for play.
    struct PartTimes {
        double targets = 0, shadows = 0, world = 0, filter = 0, canvas = 0;
    };
    void setPartTiming(bool on) { timeParts_ = on; }
    const PartTimes& lastPartTimes() const { return partTimes_; }

    // Draw calls of the last drawn frame, and the CPU seconds it took to issue them.
    int lastDrawCalls() const { return drawCalls_; }
    double lastFrameCpuSeconds() const { return cpuSeconds_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }
    // Where the canvas was drawn, in framebuffer pixels (origin bottom-left).
    Rect canvasRect() const { return canvasRect_; }
    // The canvas rectangle for a framebuffer size: 9 : 16, as large as fits, centred.
    static Rect letterbox(int width, int height);

private:
    struct Gpu;
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Follows the window's size: Screen, the canvas rectangle and the pointer mapping.
    void layout();
    // The frame in its parts: what shows, from the engine's RenderRegistry (once a frame);
    // then for each camera its batches (CPU) and their submission (GL); the canvas last.
    // Each drawing part returns its draw calls.
    void gather(Engine& engine);
    // `shadowsDrawn`: the sun's shadow map already holds this camera's (drawn earlier this frame).
    int drawCamera(const Camera& cam, unsigned framebuffer, int fbWidth, int fbHeight, float aspect,
                   bool shadowsDrawn = false);
    void batch(const Camera& cam, float aspect, int pixelHeight);
    int drawShadows(const Camera& cam, float aspect);
    int submit(const Camera& cam, PixelRect viewport, bool scene);
    int drawCanvas(Engine& engine, int width, int height);
    void drawOverlay(const Overlay& overlay);

    Window window_;
    std::unique_ptr<Gpu> gpu_;
    LiveInput* live_ = nullptr;
    bool ready_ = false;
    bool drawing_ = true;
    bool warnedNoModel_ = false;
    // How edges are smoothed: by the window's own samples, by drawing the world into a
    // multisampled frame, by the post filter, or not at all.
    enum class Aa { None, Window, Frame, PostFilter };
    Aa aa_ = Aa::None;
    int frameSamples_ = 0;
    float worldScale_ = 1;
    int drawCalls_ = 0;
    double cpuSeconds_ = 0;
    bool timeParts_ = false;
    PartTimes partTimes_{};
    std::chrono::steady_clock::time_point partStart_{};
    // With timing on: waits for the GPU and adds the time since the last lap to `into`.
    void lap(double* into);
    std::int64_t framesDrawn_ = 0;
    Rect canvasRect_{};
    std::chrono::steady_clock::time_point rateStart_{};
    std::int64_t rateFrames_ = 0, rateReports_ = 0;
    double framesPerSecond_ = 0;
};

}  // namespace platform
