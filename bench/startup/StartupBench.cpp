// What the first frame of a scene costs a freshly started game, headless and in a window
// (under a private Xvfb, Mesa's software GL): each sample is a new process (fork), which sets
// the engine up as the game does, registers the scenes, runs the boot step, asks for the
// scene and times its first frame (the scene's build, awake and start, and the frame's ten
// steps, the first mix of its sound and, in a window, the first picture). A fresh process
// each time, because what the game makes once per process (its sounds) belongs to the
// figure. Prints the median and the range of the samples in milliseconds.
//
//   bench_startup [--scene NAME] [--samples N] [--headless-only]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/Boot.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/XvfbServer.h"

namespace {

// Milliseconds of the first frame, or a negative number when the run could not be made.
double firstFrame(const std::string& scene, bool windowed, const std::filesystem::path& dataDir) {
    platform::EngineSetup setup = windowed ? platform::EngineSetup::windowed() : platform::EngineSetup::headless();
    setup.dataDir(dataDir);
    auto engine = setup.build();
    scenes::registerAll(*engine);
    if (!engine->hasScene(scene)) return -1;
    if (windowed) {
        auto* render = engine->system<platform::RenderSystem>();
        std::string error;
        if (!render || !render->open({}, error)) {
            std::fprintf(stderr, "bench_startup: no window: %s\n", error.c_str());
            return -1;
        }
    }
    game::Boot::Run(*engine);
    engine->loadScene(scene);
    const auto t0 = std::chrono::steady_clock::now();
    engine->frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (windowed) engine->system<platform::RenderSystem>()->shutdown();
    return ms;
}

// One sample in a child process, so nothing made by an earlier sample is reused.
double sample(const std::string& scene, bool windowed, const std::filesystem::path& dataDir) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);  // the child must not print the parent's buffered lines again
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        const double ms = firstFrame(scene, windowed, dataDir);
        const ssize_t n = write(fds[1], &ms, sizeof ms);
        _exit(n == static_cast<ssize_t>(sizeof ms) ? 0 : 1);
    }
    close(fds[1]);
    double ms = -1;
    if (read(fds[0], &ms, sizeof ms) != static_cast<ssize_t>(sizeof ms)) ms = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

void report(const char* mode, std::vector<double> ms) {
    std::erase_if(ms, [](double v) { return v < 0; });
    if (ms.empty()) {
        std::printf("%-9s no sample could be taken\n", mode);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    std::printf("%-9s first frame %.2f ms (median of %zu; %.2f to %.2f)\n", mode, median, n, ms.front(), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "MainScene";
    int samples = 15;
    bool windowed = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            scene = argv[++i];
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--headless-only"))
            windowed = false;
    }
    // A data directory of its own, so the game's boot finds no stored play of the developer's.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
    std::printf("scene %s, %d fresh processes each\n", scene.c_str(), samples);

    std::vector<double> headless;
    for (int i = 0; i < samples; ++i) headless.push_back(sample(scene, false, dataDir));
    report("headless", headless);
    if (windowed) {
        bbtest::XvfbServer xvfb(1080, 1920);
        if (!xvfb.ok()) {
            std::printf("windowed  skipped: %s\n", xvfb.error().c_str());
        } else {
            std::vector<double> win;
            for (int i = 0; i < samples; ++i) win.push_back(sample(scene, true, dataDir));
            report("windowed", win);
        }
    }
    std::filesystem::remove_all(dataDir);
    return 0;
}
