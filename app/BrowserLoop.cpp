#include "app/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/PauseMenu.h"
#include "app/Report.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

// As the desktop window (app/Windowed.cpp): ticks run undrawn before the loop gives up
// catching up with the clock.
constexpr int kMaxCatchUpTicks = 3;

// Tells the page that the game has ended (web/loader.js shows a way to play again).
EM_JS(void, bb_game_ended, (), {
    if (Module['onGameEnded']) Module['onGameEnded']();
});

// The game between animation frames: the engine, its clock and the pause.
struct BrowserGame {
    std::unique_ptr<platform::Engine> engine;
    platform::RenderSystem* render = nullptr;
    platform::LiveInput* live = nullptr;
    std::int64_t frames = -1;  // ticks to run, -1 without end
    std::int64_t ran = 0;
    double tickMs = 1000.0 / 60.0;
    double dueMs = 0;  // when the next tick falls due, on the page's clock
    bool paused = false;
    bool hidden = false;
    PauseMenu menu;
    std::vector<platform::LiveInput::MenuInput> menuInputs;

    bool more() const { return (frames < 0 || ran < frames) && !engine->app().quitRequested(); }

    void setSoundPaused(bool on) {
        if (auto* audio = engine->system<platform::AudioSystem>()) audio->output().setPaused(on);
    }

    // One tick; true when it asked for the pause.
    bool step() {
        engine->frame();
        ++ran;
        bool pause = false;
        if (live) {
            for (auto c : live->takeCommands()) {
                if (c == platform::LiveInput::Command::Pause) pause = true;
                if (c == platform::LiveInput::Command::Fullscreen) toggleFullscreen();
            }
        }
        return pause;
    }

    void toggleFullscreen() {
        platform::Window& w = render->window();
        const bool on = !w.fullscreen();
        if (!w.setFullscreen(on)) engine->log().warning("app", "the page could not change to or from fullscreen");
    }

    void pause() {
        paused = true;
        menu = PauseMenu{};
        engine->log().info("app", "paused");
        setSoundPaused(true);
    }

    void resume(double now) {
        paused = false;
        setSoundPaused(false);
        if (live) live->resumeGame();
        engine->log().info("app", "resumed");
        // The time paused is not caught up.
        dueMs = now + tickMs;
    }

    // One animation frame of the pause menu.
    void pausedFrame(double now) {
        menuInputs.clear();
        if (live) live->pollMenu(*engine, menuInputs);
        for (const auto& in : menuInputs) {
            const PauseMenu::Action a = menu.handle(in);
            if (a == PauseMenu::Action::Quit) {
                engine->log().info("app", "quit from the pause");
                engine->app().quit();
                return;
            }
            if (a == PauseMenu::Action::Resume) {
                resume(now);
                return;
            }
        }
        if (live)
            for (auto c : live->takeCommands())
                if (c == platform::LiveInput::Command::Fullscreen) toggleFullscreen();
        render->present(*engine, menu.overlay());
    }

    // One animation frame: the ticks that have fallen due, the last of them drawn.
    void frame() {
        const double now = emscripten_get_now();
        if (hidden) return;
        if (paused) {
            pausedFrame(now);
            return;
        }
        if (now < dueMs) return;  // a display faster than 60 Hz: nothing due yet
        const auto behind = static_cast<std::int64_t>((now - dueMs) / tickMs);
        const int catchUp = static_cast<int>(std::min<std::int64_t>(behind, kMaxCatchUpTicks));
        bool wantPause = false;
        render->setDrawing(false);
        for (int i = 0; i < catchUp && more() && !wantPause; ++i) wantPause = step();
        render->setDrawing(true);
        if (!wantPause && more()) {
            wantPause = step();
            dueMs += tickMs * (catchUp + 1);
            if (behind > kMaxCatchUpTicks) dueMs = now + tickMs;
        }
        if (wantPause && more()) pause();
    }

    void setHidden(bool on) {
        if (on == hidden) return;
        hidden = on;
        engine->log().info("app", on ? "the page is hidden: the game waits" : "the page is shown again");
        // The menu's own pause keeps the sound off until it resumes.
        if (!paused) setSoundPaused(on);
        // The time hidden is not caught up.
        if (!on) dueMs = emscripten_get_now() + tickMs;
    }

    void end() {
        emscripten_cancel_main_loop();
        setSoundPaused(true);
        bb_game_ended();
    }
};

BrowserGame* game = nullptr;

void animationFrame(void*) {
    if (!game) return;
    game->frame();
    if (!game->more()) game->end();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (game) game->setHidden(e->hidden);
    return EM_FALSE;
}

char* copyOut(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

// What the page's tests and developers may ask the running game (tests/web): read only.
extern "C" {

// The run's report, as --report writes it (JSON, to be freed by the caller); empty before the
// game runs.
EMSCRIPTEN_KEEPALIVE char* bb_report() {
    return copyOut(game ? buildReport(*game->engine, {}) : std::string());
}

// The active scene, the game time and the ticks run: {"scene":..,"seconds":..,"frames":..}.
EMSCRIPTEN_KEEPALIVE char* bb_state() {
    if (!game) return copyOut("{}");
    const platform::Engine& e = *game->engine;
    const nlohmann::json state{{"scene", e.activeSceneName()},
                               {"seconds", e.time().time},
                               {"frames", e.time().frameCount},
                               {"paused", game->paused},
                               {"hidden", game->hidden}};
    return copyOut(state.dump());
}

// Where an active control is on the page: "x y width height" in CSS pixels from the canvas's
// top left corner, or an empty text when no active control has that path.
EMSCRIPTEN_KEEPALIVE char* bb_control_rect(const char* path) {
    if (!game || !path) return copyOut("");
    platform::SceneObject* o = game->engine->find(path);
    auto* rt = o ? o->getComponent<platform::RectTransform>() : nullptr;
    if (!rt) return copyOut("");
    const platform::Rect r = rt->worldRect();             // canvas units, origin at the bottom left
    const platform::Rect c = game->render->canvasRect();  // framebuffer pixels, likewise
    int dw = 0, dh = 0, ww = 0, wh = 0;
    game->render->window().drawableSize(dw, dh);
    game->render->window().windowSize(ww, wh);
    if (dw <= 0 || dh <= 0 || ww <= 0) return copyOut("");
    const float toCss = static_cast<float>(ww) / static_cast<float>(dw);
    const float sx = c.width / platform::Canvas::kReferenceWidth, sy = c.height / platform::Canvas::kReferenceHeight;
    const float left = (c.x + r.x * sx) * toCss;
    const float top = (static_cast<float>(dh) - (c.y + (r.y + r.height) * sy)) * toCss;
    char out[128];
    std::snprintf(out, sizeof out, "%.2f %.2f %.2f %.2f", left, top, r.width * sx * toCss, r.height * sy * toCss);
    return copyOut(out);
}

}  // extern "C"

int runInBrowser(std::unique_ptr<platform::Engine> engine, const Options&, std::int64_t frames) {
    auto* render = engine->system<platform::RenderSystem>();
    if (!render) {
        std::fprintf(stderr, "blast-batter: cannot open the game's canvas: the engine was set up without one\n");
        return 2;
    }
    std::string error;
    platform::Window::Options window;
    if (!render->open(window, error)) {
        std::fprintf(stderr, "blast-batter: cannot open the game's canvas: %s\n", error.c_str());
        return 2;
    }
    engine->log().info("render",
                       "canvas open (" + render->window().videoDriver() + "): " + render->window().glVersion());
    game = new BrowserGame();
    game->render = render;
    if (auto* input = engine->system<platform::InputSystem>())
        game->live = dynamic_cast<platform::LiveInput*>(input->source());
    game->tickMs = 1000.0 * static_cast<double>(engine->deltaTime());
    game->frames = frames;
    game->engine = std::move(engine);
    game->dueMs = emscripten_get_now();
    EmscriptenVisibilityChangeEvent state{};
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS) game->hidden = state.hidden;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    // 0 frames a second: the browser's animation frames.
    emscripten_set_main_loop_arg(animationFrame, nullptr, 0, EM_FALSE);
    return 0;
}

}  // namespace app
