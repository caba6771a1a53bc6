// Frame cost of the renderer under Xvfb (Mesa's software GL), not part of ctest: every stage
// scene of the build at the busiest moment of an autoplayed play, against the empty frame
// (clear and swap) at the same window size in the same run.
//
// The busiest moment of a stage: the bot plays it headless (the same seed, so the play is the
// same every time) and every frame in which the ball camera is on is weighed by what there is
// to draw (the live meshes and figures, plus every live particle of the playing effects);
// the heaviest one wins. The play is then run again to that frame and the frame is drawn
// `--frames` times as it stands (the game does not advance), so every line times one exact
// picture, whatever the renderer does with it.
//
// Each line: the scene, milliseconds per frame (wall, GPU work finished), the ratio to the
// empty frame, the milliseconds spent issuing it, the CPU milliseconds of every thread (Mesa's
// rasteriser threads included: on a machine shared with other work, the figure to compare),
// the draw calls, and the moment.
// With --parts, each line is followed by what the parts of that frame take when the renderer
// waits for each in turn (RenderSystem::PartTimes): where the time goes, not the frame's cost.
// On two cores: taskset -c 0,1 env LP_NUM_THREADS=2 bench_render
//   bench_render [--frames N] [--size WxH] [--seconds S] [--seed N] [--scene NAME] [--screenshot DIR]
//                [--parts]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSystem.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/XvfbServer.h"

namespace {

using platform::Engine;

struct Figures {
    double wallMs = 0, cpuMs = 0;
    // CPU milliseconds of the whole process a frame, the rasteriser's threads included: what
    // the frame costs the machine, which the other work on a busy machine does not inflate.
    double processMs = 0;
    int drawCalls = 0;
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Draws the engine's current state `frames` times (after a warm-up), without advancing it.
Figures measure(Engine& engine, platform::RenderSystem& render, int frames) {
    for (int i = 0; i < 5; ++i) {
        render.drawFrame(engine);
        render.window().swap();
    }
    render.window().finish();
    double cpu = 0;
    const double process0 = processSeconds();
    std::vector<double> each;
    each.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        render.drawFrame(engine);
        cpu += render.lastFrameCpuSeconds();
        render.window().swap();
        render.window().finish();
        each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double process = (processSeconds() - process0) * 1000 / frames;
    // The median: a frame the machine's other work got in the way of does not count.
    std::sort(each.begin(), each.end());
    return {each[each.size() / 2], cpu * 1000 / frames, process, render.lastDrawCalls()};
}

// The median of each part over `frames` timed draws.
platform::RenderSystem::PartTimes measureParts(Engine& engine, platform::RenderSystem& render, int frames) {
    render.setPartTiming(true);
    std::vector<platform::RenderSystem::PartTimes> each;
    for (int i = 0; i < frames; ++i) {
        render.drawFrame(engine);
        render.window().swap();
        each.push_back(render.lastPartTimes());
    }
    render.setPartTiming(false);
    auto median = [&](double platform::RenderSystem::PartTimes::*part) {
        std::vector<double> v;
        for (const auto& t : each) v.push_back(t.*part);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    using P = platform::RenderSystem::PartTimes;
    return {median(&P::targets), median(&P::shadows), median(&P::world), median(&P::filter), median(&P::canvas)};
}

// The game's headless systems (the render model included) but the backend, settings in memory.
std::unique_ptr<Engine> stageEngine(unsigned seed) {
    return platform::EngineSetup::headless().with(~platform::Systems::Backend).seed(seed).build();
}

bool ballCameraOn(Engine& e) {
    platform::SceneObject* o = e.find("Ball Camera");
    auto* cam = o ? o->getComponent<platform::Camera>() : nullptr;
    return cam && cam->isActiveAndEnabled();
}

// What there is to draw now: live meshes, and the live particles of the playing effects.
long weight(Engine& e) {
    auto* model = e.system<platform::RenderRegistry>();
    if (!model) return 0;
    long w = 0;
    for (const platform::MeshRenderer* m : model->meshes()) w += m->visible() ? 1 : 0;
    for (const platform::ParticleEmitter* p : model->particles()) {
        if (!p->isPlaying() || p->lifetime <= 0) continue;
        double age = p->elapsed();
        if (p->looping) age = std::fmod(age, static_cast<double>(p->lifetime));
        for (int i = 0; i < std::min(p->count, 2000); ++i) w += p->particle(i, static_cast<float>(age)).alive ? 1 : 0;
    }
    return w;
}

// A stage scene with the bot playing it, from its first frame.
std::unique_ptr<Engine> startPlay(const std::string& scene, unsigned seed) {
    auto owned = stageEngine(seed);
    Engine& e = *owned;
    scenes::registerAll(e);
    e.loadScene(scene);
    e.frame();
    game::AutoPlayer::attach(e, {});
    return owned;
}

struct Busiest {
    long frame = -1, weight = 0;
    double at = 0;
};

Busiest findBusiest(const std::string& scene, unsigned seed, double seconds) {
    auto owned = startPlay(scene, seed);
    Engine& e = *owned;
    Busiest b;
    const long frames = static_cast<long>(seconds * 60);
    for (long i = 0; i < frames && e.activeSceneName() == scene; ++i) {
        e.frame();
        if (!ballCameraOn(e)) continue;
        if (long w = weight(e); w > b.weight) b = {i, w, e.time().time};
    }
    return b;
}

void print(const std::string& name, const Figures& f, const Figures& empty, const std::string& note) {
    std::printf("%-16s %8.3f ms/frame  %6.2f x empty  %7.3f ms issuing  %8.3f ms CPU all threads  %4d draw calls  %s\n",
                name.c_str(), f.wallMs, f.wallMs / empty.wallMs, f.cpuMs, f.processMs, f.drawCalls, note.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 40, width = 540, height = 960;
    double seconds = 180;
    unsigned seed = 1;
    std::string shots, only;
    bool parts = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shots = argv[++i];
        else if (!std::strcmp(argv[i], "--parts"))
            parts = true;
        else {
            std::fprintf(stderr, "bench_render: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    bbtest::XvfbServer xvfb(std::max(width, 1080), std::max(height, 1920));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_render: %s\n", xvfb.error().c_str());
        return 2;
    }
    platform::RenderSystem render;
    platform::Window::Options wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    if (!render.open(wo, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 2;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("%s (%s), window %dx%d, anti-aliasing %s, LP_NUM_THREADS=%s, median of %d draws of each frame\n",
                render.window().glVersion().c_str(), render.window().glRenderer().c_str(), width, height,
                render.antialiasing().c_str(), threads ? threads : "(unset)", frames);

    Figures empty;
    {
        auto owned = platform::EngineSetup::headless().with(platform::Systems::Render).build();
        empty = measure(*owned, render, frames);
        print("empty frame", empty, empty, "(clear and swap)");
    }

    double worst = 0;
    std::string worstScene;
    auto probe = stageEngine(seed);
    scenes::registerAll(*probe);
    for (const game::StageTable::Row& row : game::StageTable::rows()) {
        const std::string scene(row.scene);
        if (!probe->hasScene(scene) || (!only.empty() && only != scene)) continue;
        const Busiest b = findBusiest(scene, seed, seconds);
        if (b.frame < 0) {
            std::printf("%-16s no frame with the ball camera on in %.0f s\n", scene.c_str(), seconds);
            continue;
        }
        auto owned = startPlay(scene, seed);
        Engine& e = *owned;
        for (long i = 0; i <= b.frame; ++i) e.frame();
        const Figures f = measure(e, render, frames);
        char note[96];
        std::snprintf(note, sizeof note, "at %.2f s (%ld drawables and particles)", b.at, b.weight);
        print(scene, f, empty, note);
        if (parts) {
            const auto t = measureParts(e, render, frames);
            std::printf(
                "  parts, each waited for: face view %.2f ms, shadows %.2f, world %.2f, filter %.2f, canvas %.2f\n",
                t.targets, t.shadows, t.world, t.filter, t.canvas);
        }
        if (f.wallMs > worst) {
            worst = f.wallMs;
            worstScene = scene;
        }
        if (!shots.empty() && !render.screenshot(e, std::string(shots).append("/").append(scene).append(".png"), error))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    if (!worstScene.empty())
        std::printf("busiest frame of all: %s, %.3f ms (%s the 16.7 ms of a 60 Hz frame)\n", worstScene.c_str(), worst,
                    worst <= 1000.0 / 60 ? "within" : "over");
    render.shutdown();
    return 0;
}
