#include "app/Windowed.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/ScriptRecorder.h"
#include "platform/render/RenderSystem.h"

namespace app {

namespace {

// Ticks run undrawn before the loop gives up catching up with the clock.
constexpr int kMaxCatchUpTicks = 3;

} // namespace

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
    if (!render.open(platform::Window::Options{}, error)) {
        std::fprintf(stderr, "blast-batter: cannot open the game window: %s\n", error.c_str());
        return 2;
    }
    engine.log().info("render", "window open (" + render.window().videoDriver() + "): " + render.window().glVersion());

    using Clock = std::chrono::steady_clock;
    const auto tick = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(engine.deltaTime())));
    auto due = Clock::now();
    std::int64_t ran = 0;
    auto more = [&] { return (frames < 0 || ran < frames) && !engine.app().quitRequested(); };
    while (more()) {
        auto now = Clock::now();
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = due;
        }
        // Behind the clock: a few undrawn ticks catch up; further behind, the clock is reset.
        const auto behind = (now - due) / tick;
        const int catchUp = static_cast<int>(std::min<std::int64_t>(behind, kMaxCatchUpTicks));
        render.setDrawing(false);
        for (int i = 0; i < catchUp && more(); ++i, ++ran) engine.frame();
        render.setDrawing(true);
        if (!more()) break;
        engine.frame();
        ++ran;
        due += tick * (catchUp + 1);
        if (behind > kMaxCatchUpTicks) due = Clock::now() + tick;
    }

    int rc = 0;
    if (!options.screenshot.empty()) {
        if (!render.screenshot(engine, options.screenshot, error)) {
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

} // namespace app
