#include "app/Windowed.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/AppIcon.h"
#include "app/PauseMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScriptRecorder.h"
#include "platform/render/RenderSystem.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Ticks run undrawn before the loop gives up catching up with the clock.
constexpr int kMaxCatchUpTicks = 3;
// The window icon's side: large enough for any task bar, SDL scales it down.
constexpr int kIconSize = 128;

// The window's side of a run: its commands (fullscreen, pause) and the pause menu.
class WindowControls {
public:
    WindowControls(platform::Engine& engine, platform::RenderSystem& render)
        : engine_(engine),
          render_(render),
          live_(dynamic_cast<platform::LiveInput*>(
              engine.system<platform::InputSystem>() ? engine.system<platform::InputSystem>()->source() : nullptr)) {}

    bool paused() const { return paused_; }
    const PauseMenu& menu() const { return menu_; }

    // After a tick: the commands it brought. True when the game is to pause now.
    bool afterTick() {
        if (!live_) return false;
        bool pause = false;
        for (auto c : live_->takeCommands()) {
            if (c == platform::LiveInput::Command::Fullscreen) toggleFullscreen();
            if (c == platform::LiveInput::Command::Pause) pause = true;
        }
        return pause;
    }

    // The pause: the menu until it resumes or the run is to end.
    void pause() {
        paused_ = true;
        menu_ = PauseMenu{};
        menu_.setFrameRate(render_.framesPerSecond());
        engine_.log().info("app", "paused");
        setSoundPaused(true);
        const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
        std::vector<platform::LiveInput::MenuInput> inputs;
        while (!engine_.app().quitRequested()) {
            const auto due = Clock::now() + frame;
            inputs.clear();
            live_->pollMenu(engine_, inputs);
            bool resume = false;
            for (const auto& in : inputs) {
                const PauseMenu::Action a = menu_.handle(in);
                if (a == PauseMenu::Action::Resume) resume = true;
                if (a == PauseMenu::Action::Quit) engine_.app().quit();
                if (resume || a == PauseMenu::Action::Quit) break;
            }
            for (auto c : live_->takeCommands())
                if (c == platform::LiveInput::Command::Fullscreen) toggleFullscreen();
            if (resume || engine_.app().quitRequested()) break;
            render_.present(engine_, menu_.overlay());
            std::this_thread::sleep_until(due);
        }
        if (engine_.app().quitRequested()) {
            engine_.log().info("app", "quit from the pause");
            return;  // stays paused: the run ends here, and its screenshot shows the menu
        }
        paused_ = false;
        setSoundPaused(false);
        live_->resumeGame();
        engine_.log().info("app", "resumed");
    }

private:
    void toggleFullscreen() {
        platform::Window& w = render_.window();
        const bool on = !w.fullscreen();
        if (!w.setFullscreen(on))
            engine_.log().warning("app", "the window could not change to or from fullscreen");
        else
            engine_.log().info("app", on ? "fullscreen" : "windowed");
    }

    void setSoundPaused(bool on) {
        if (auto* audio = engine_.system<platform::AudioSystem>()) audio->output().setPaused(on);
    }

    platform::Engine& engine_;
    platform::RenderSystem& render_;
    platform::LiveInput* live_;
    PauseMenu menu_;
    bool paused_ = false;
};

}  // namespace

void explainNoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "blast-batter: %s, so the game window cannot open.\n"
                 "  Play headless instead, for example the bot's play of stage 1:\n"
                 "    blast-batter --headless --scene MainScene --autoplay --seconds 180 --print-play\n"
                 "  or give the window a virtual display: xvfb-run -a blast-batter ...\n",
                 why.c_str());
}

int runWindowed(platform::Engine& engine, const Options& options, std::int64_t frames) {
    // The recording is checked first: a play that cannot be kept is not started.
    if (auto* recorder = engine.system<platform::ScriptRecorder>(); recorder && !recorder->ok()) {
        std::fprintf(stderr, "blast-batter: %s\n", recorder->error().c_str());
        return 2;
    }
    auto* renderer = engine.system<platform::RenderSystem>();
    if (!renderer) {
        std::fprintf(stderr, "blast-batter: cannot open the game window: the engine was set up without one\n");
        return 2;
    }
    platform::RenderSystem& render = *renderer;
    std::string error;
    const platform::Picture icon = appIcon(kIconSize);
    platform::Window::Options window;
    window.icon = &icon;
    if (!render.open(window, error)) {
        if (error.rfind("no display", 0) == 0)
            explainNoDisplay(error);
        else
            std::fprintf(stderr, "blast-batter: cannot open the game window: %s\n", error.c_str());
        return 2;
    }
    engine.log().info("render", "window open (" + render.window().videoDriver() + "): " + render.window().glVersion() +
                                    ", edges smoothed by " + render.antialiasing());
    WindowControls controls(engine, render);
    // With --verbose, the frame rate once a second, in the log's own form (but not in the log:
    // a report keeps only what replays alike).
    std::int64_t rateSeen = 0;
    auto sayFrameRate = [&] {
        if (!options.verbose || render.frameRateMeasurements() == rateSeen) return;
        rateSeen = render.frameRateMeasurements();
        std::fprintf(stderr, "[%9.3f] %-7s %s: %.1f frames a second\n", engine.time().time, "info", "render",
                     render.framesPerSecond());
    };

    const auto tick = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(engine.deltaTime())));
    auto due = Clock::now();
    std::int64_t ran = 0;
    auto more = [&] { return (frames < 0 || ran < frames) && !engine.app().quitRequested(); };
    // One tick; true when it asked for a pause.
    auto step = [&] {
        engine.frame();
        ++ran;
        return controls.afterTick();
    };
    while (more()) {
        auto now = Clock::now();
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = due;
        }
        // Behind the clock: a few undrawn ticks catch up; further behind, the clock is reset.
        const auto behind = (now - due) / tick;
        const int catchUp = static_cast<int>(std::min<std::int64_t>(behind, kMaxCatchUpTicks));
        bool pause = false;
        render.setDrawing(false);
        for (int i = 0; i < catchUp && more() && !pause; ++i) pause = step();
        render.setDrawing(true);
        if (!pause) {
            if (!more()) break;
            pause = step();
            sayFrameRate();
            due += tick * (catchUp + 1);
            if (behind > kMaxCatchUpTicks) due = Clock::now() + tick;
        }
        if (pause && more()) {
            controls.pause();
            // The clock starts again from now: the time paused is not caught up.
            due = Clock::now() + tick;
        }
    }

    // What follows is the way out: the screenshot, the window, the engine with its backend,
    // none of which waits on the network (a ranking request in flight is abandoned).
    if (engine.app().quitRequested()) engine.log().info("app", "the game quits");
    int rc = 0;
    if (!options.screenshot.empty()) {
        const platform::Overlay menu = controls.menu().overlay();
        if (!render.screenshot(engine, options.screenshot, error, controls.paused() ? &menu : nullptr)) {
            std::fprintf(stderr, "blast-batter: screenshot not written: %s\n", error.c_str());
            rc = 1;
        }
    }
    render.setLiveInput(nullptr);
    render.shutdown();
    // Sound stops with the window; the engine may live on (a report is written after this).
    if (auto* audio = engine.system<platform::AudioSystem>()) audio->setOutput(nullptr);
    return rc;
}

}  // namespace app
