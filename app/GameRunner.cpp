#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Report.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"

namespace app {

namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return static_cast<bool>(f) || f.eof();
}

} // namespace

int runGame(const Options& options) {
    platform::Engine::Config config;
    config.seed = options.seed;
    platform::Engine engine(config);
    engine.log().setPrint(options.verbose);
    if (!options.platform.empty()) engine.app().setPlatformName(options.platform);

    scenes::registerAll(engine);
    if (options.listScenes) {
        for (const auto& n : engine.sceneNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (!options.headless) {
        std::fprintf(stderr,
                     "blast-batter: this build has no window yet; run it with --headless "
                     "(the windowed game comes with the renderer)\n");
        return 2;
    }
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "blast-batter: --screenshot needs a window; it cannot be used with --headless\n");
        return 2;
    }
    if (!options.record.empty()) {
        std::fprintf(stderr, "blast-batter: --record writes live input, which needs a window\n");
        return 2;
    }
    std::string scriptText;
    if (!options.script.empty() && !readFile(options.script, scriptText)) {
        std::fprintf(stderr, "blast-batter: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }

    // The systems, in the order the frame runs them within each step: input before the UI
    // dispatch that reads it.
    auto& input = engine.addSystem<platform::InputSystem>();
    if (!options.script.empty())
        input.setSource(std::make_unique<platform::ScriptedInput>(platform::Script::parse(scriptText)));
    engine.addSystem<platform::UiSystem>();
    engine.addSystem<platform::SettingsStore>(options.dataDir.empty() ? platform::SettingsStore::defaultDirectory()
                                                                     : std::filesystem::path(options.dataDir));
    engine.addSystem<platform::PhysicsWorld>();
    engine.addSystem<platform::AnimationSystem>();
    engine.addSystem<platform::AudioSystem>();  // silent output headless: it records what played
    const std::string scene = options.scene.empty() ? scenes::firstScene() : options.scene;
    if (!engine.hasScene(scene)) {
        std::fprintf(stderr, "blast-batter: there is no scene named '%s' (--list-scenes shows them)\n", scene.c_str());
        return 2;
    }
    engine.loadScene(scene);

    std::int64_t frames = 0;
    if (options.frames) {
        frames = *options.frames;
    } else {
        double s = options.seconds.value_or(kDefaultHeadlessSeconds);
        frames = static_cast<std::int64_t>(s / engine.time().deltaTime + 0.5);
    }
    engine.runFrames(frames);

    ReportInputs inputs;
    inputs.scriptErrors = input.errors();
    if (!options.report.empty() && !writeReport(options.report, buildReport(engine, inputs))) return 1;
    return 0;
}

} // namespace app
