#include "platform/render/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>

#include "platform/render/PictureRegistry.h"

namespace platform {

namespace {

// A variable set to the empty string counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The drivers to offer SDL, from the displays the environment names; empty when the user
// chose one through SDL_VIDEODRIVER (SDL reads that itself).
std::string displayDrivers() {
    if (envSet("SDL_VIDEODRIVER")) return "";
    std::string drivers;
    // With both displays named the result is "x11,wayland", a list SDL tries from left to right.
    if (envSet("DISPLAY")) drivers = "x11";
    if (envSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

SDL_Window* tryContext(const Window::Options& o, bool es, int samples, SDL_GLContext& ctx) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* w =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w) return nullptr;
    ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        SDL_DestroyWindow(w);
        return nullptr;
    }
    return w;
}

}  // namespace

Window::~Window() {
    close();
}

bool Window::openUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string Window::missingDisplay() {
    // displayDrivers() is also empty when the user chose a driver, so that case is told apart
    // first.
    if (envSet("SDL_VIDEODRIVER") || !displayDrivers().empty()) return "";
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

bool Window::open(const Options& options, std::string& error) {
    close();
    if (std::string why = missingDisplay(); !why.empty()) {
        error = why;
        return false;
    }
    // Only the named displays' drivers: without this SDL would fall back to its offscreen
    // driver when the display does not answer, and play on where nobody can see it.
    const std::string drivers = displayDrivers();
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (drivers.empty()) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
        } else {
            const char* x = std::getenv("DISPLAY");
            const char* w = std::getenv("WAYLAND_DISPLAY");
            error = std::string("no display: the display named by ") + (x && *x ? std::string("DISPLAY=") + x : "") +
                    (x && *x && w && *w ? " and " : "") + (w && *w ? std::string("WAYLAND_DISPLAY=") + w : "") +
                    " does not answer (" + SDL_GetError() + ")";
        }
        return false;
    }
    videoStarted_ = true;
    SDL_GLContext ctx = nullptr;
    es_ = !options.desktopGlOnly;
    // Each kind of context with anti-aliasing first, then without: a driver or display that
    // offers no multisampled framebuffer still gets its window.
    std::string esError = options.desktopGlOnly ? "not asked for" : "";
    const int tries[2] = {options.samples > 1 ? options.samples : 0, 0};
    for (bool es : {true, false}) {
        if (es && options.desktopGlOnly) continue;
        for (int k = 0; k < (tries[0] > 0 ? 2 : 1) && !window_; ++k) {
            window_ = tryContext(options, es, tries[k], ctx);
            if (!window_ && es) esError = SDL_GetError();
        }
        if (window_) {
            es_ = es;
            break;
        }
    }
    if (!window_) {
        error = "no OpenGL ES 3.0 context (" + esError + ") and no OpenGL 3.3 core context (" + SDL_GetError() + ")";
        close();
        return false;
    }
    context_ = ctx;
    if (const Picture* icon = options.icon;
        icon && icon->width > 0 && icon->height > 0 &&
        icon->rgba.size() == static_cast<std::size_t>(icon->width) * icon->height * 4) {
        // SDL copies the pixels; the surface only borrows them for the call.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->rgba.data()), icon->width,
                                                            icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
    SDL_GL_MakeCurrent(window_, ctx);
    // The game paces its ticks to the clock itself; waiting for vertical sync as well would
    // make two clocks fight.
    SDL_GL_SetSwapInterval(0);
    int buffers = 0, samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    samples_ = buffers > 0 ? samples : 0;
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    version_ = v ? v : "";
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = r ? r : "";
    return true;
}

// Goes in reverse order of creation: context, window, video. Clearing each member makes a repeated
// call do nothing, which open() and the destructor rely on.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::finish() {
    if (window_) glFinish();
}

void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void Window::setWindowSize(int width, int height) {
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

bool Window::setFullscreen(bool on) {
    if (!window_) return false;
    // Returning early also keeps a repeated request for fullscreen from overwriting the remembered
    // windowed size with the screen's.
    if (on == fullscreen()) return true;
    if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    // Window managers give the window its old size back; without one (a bare X server) the
    // window would stay as large as the screen.
    if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    return true;
}

bool Window::fullscreen() const {
    // The desktop fullscreen value has more than one bit and shares one with plain fullscreen, so
    // the whole mask is compared.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::string Window::videoDriver() const {
    const char* d = videoStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

bool Window::softwareRenderer() const {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (renderer_.find(name) != std::string::npos) return true;
    return false;
}

const char* Window::shaderHeader() const {
    // GLSL wants #version ahead of everything else, so this text goes in front of the shader
    // source. ES fragment shaders have no default float precision, hence the extra line.
    return es_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

}  // namespace platform
