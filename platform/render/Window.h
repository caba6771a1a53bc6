#pragma once
// The game window with its OpenGL ES 3.0 context (SDL2). Portrait 540 x 960 by default,
// resizable and high-DPI aware: the drawable size in pixels may be larger than the window
// size in screen coordinates, and both are reported.
//
// When the driver offers no ES 3.0 context, a desktop OpenGL 3.3 core context is taken
// instead; the shaders then get the "#version 330 core" header (shaderHeader()).
// The window never drains SDL's event queue: LiveInput does that.
//
// A window needs a display. Unless SDL_VIDEODRIVER names a driver (SDL_VIDEODRIVER=offscreen
// renders without one, on purpose), SDL is offered only the drivers whose display the
// environment names (DISPLAY: x11, WAYLAND_DISPLAY: wayland), so a machine without a display
// is told so instead of SDL silently falling back to its offscreen driver.
#include <string>

struct SDL_Window;

namespace platform {

struct Picture;

class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Blast Batter";
        bool resizable = true;
        // Skip GL ES and take the desktop OpenGL 3.3 core context at once (exercises the
        // fallback on machines that do have ES).
        bool desktopGlOnly = false;
        // The window's icon (square RGBA; null: the desktop's default). Only read in open().
        const Picture* icon = nullptr;
        // Samples a pixel of the window's own framebuffer (SDL's multisample attributes); a
        // context that cannot have them is taken without (samples() says what it got). None
        // by default: the renderer smooths the world by itself (`antialias`), which leaves the
        // canvas's text sharp.
        int samples = 0;
        // How the renderer smooths edges when the window has no samples: Auto draws the world
        // 4x multisampled where the GPU does it, and through a post filter on a software
        // rasteriser (Mesa's llvmpipe pays for every sample: 4x MSAA costs it two to three
        // times the frame); Msaa asks for the samples anyway.
        enum class Antialias { Auto, Msaa, PostFilter, None };
        Antialias antialias = Antialias::Auto;
        // The share of the window's pixels the world is drawn at across and up, the post filter
        // scaling it to the window (the canvas is always drawn at the window's own). 0: the
        // full size where the GPU draws, 0.75 on a software rasteriser, where every pixel is
        // the CPU's (about half the pixels: the busiest frames cost about a third less).
        float worldScale = 0;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a web address in the desktop's browser (SDL_OpenURL); false when none took it.
    static bool openUrl(const std::string& url);

    // Why no window can be opened here, from the environment alone (nothing is started):
    // empty when a display is named or SDL_VIDEODRIVER chooses a driver.
    static std::string missingDisplay();

    // False with a message in `error` when no window or context could be made.
    bool open(const Options& options, std::string& error);
    bool isOpen() const { return window_ != nullptr; }
    void close();

    void swap();
    // Waits until GL has finished every command given so far (for timing).
    void finish();
    // Pixels of the framebuffer (what GL draws into).
    void drawableSize(int& width, int& height) const;
    // Screen coordinates, as mouse events give them.
    void windowSize(int& width, int& height) const;
    void setWindowSize(int width, int height);

    // Fullscreen on the window's display (at the desktop's resolution: the picture keeps its
    // 9 : 16 letterbox), or back to the window it was. False when SDL refused.
    bool setFullscreen(bool on);
    bool fullscreen() const;

    // Samples a pixel the window's framebuffer has (0 or 1: none).
    int samples() const { return samples_; }
    // True for GL ES 3.0, false for the desktop 3.3 core fallback.
    bool isEs() const { return es_; }
    // The first lines of every shader for this context.
    const char* shaderHeader() const;
    // "OpenGL ES 3.2 Mesa ..." as the driver names itself.
    const std::string& glVersion() const { return version_; }
    // "llvmpipe (LLVM 15.0.6, 256 bits)", the GPU's name.
    const std::string& glRenderer() const { return renderer_; }
    // Whether the GL draws on the CPU (llvmpipe, softpipe, SwiftShader).
    bool softwareRenderer() const;
    // SDL's video driver: "x11", "wayland" (or "offscreen" when SDL_VIDEODRIVER asked for it).
    std::string videoDriver() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool es_ = true;
    int samples_ = 0;
    std::string version_, renderer_;
    int windowedW_ = 0, windowedH_ = 0;  // the size to come back to from fullscreen
};

}  // namespace platform
