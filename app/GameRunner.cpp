#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PlayPrinter.h"
#include "app/Report.h"
#include "app/Windowed.h"
#include "game/stage/AutoPlayer.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/BackendSystem.h"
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
    if (options.headless && !options.screenshot.empty()) {
        std::fprintf(stderr, "blast-batter: --screenshot needs a window; it cannot be used with --headless\n");
        return 2;
    }
    if (options.headless && !options.record.empty()) {
        std::fprintf(stderr, "blast-batter: --record writes live input, which needs a window\n");
        return 2;
    }
    std::string scriptText;
    if (!options.script.empty() && !readFile(options.script, scriptText)) {
        std::fprintf(stderr, "blast-batter: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }

    // The systems; each runs at its slot within the frame's steps (platform/engine/System.h).
    auto& input = engine.addSystem<platform::InputSystem>();
    if (!options.script.empty())
        input.setSource(std::make_unique<platform::ScriptedInput>(platform::Script::parse(scriptText)));
    engine.addSystem<platform::UiSystem>(engine);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? platform::SettingsStore::defaultDirectory() : std::filesystem::path(options.dataDir);
    engine.addSystem<platform::SettingsStore>(dataDir);
    engine.addSystem<platform::BackendSystem>(engine, options.backend == "embedded" ? std::string() : options.backend,
                                              dataDir.string());
    engine.addSystem<platform::PhysicsWorld>();
    engine.addSystem<platform::AnimationSystem>();
    engine.addSystem<platform::AudioSystem>();  // silent output headless: it records what played
    PlayPrinter* printer = options.printPlay ? &engine.addSystem<PlayPrinter>() : nullptr;
    const std::string scene = options.scene.empty() ? scenes::firstScene() : options.scene;
    if (!engine.hasScene(scene)) {
        std::fprintf(stderr, "blast-batter: there is no scene named '%s' (--list-scenes shows them)\n", scene.c_str());
        return 2;
    }
    engine.loadScene(scene);
    if (options.autoplay) {
        game::AutoPlayer::Options bot;
        if (!options.autoplayWindow.empty()) bot.window = options.autoplayWindow;
        game::AutoPlayer::attach(engine, bot);
    }

    // Headless runs stop after a fixed span (10 s unless told); a window runs until closed.
    std::int64_t frames = -1;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds || options.headless) {
        double s = options.seconds.value_or(kDefaultHeadlessSeconds);
        frames = static_cast<std::int64_t>(s * 60.0 + 0.5);
    }
    int code = 0;
    if (options.headless) {
        engine.runFrames(frames);
    } else {
        code = runWindowed(engine, options, frames);
        if (code == 2) return code;  // no window: nothing ran, so there is nothing to report
    }
    if (printer) printer->finish(engine);

    ReportInputs inputs;
    inputs.scriptErrors = input.errors();
    if (!options.report.empty() && !writeReport(options.report, buildReport(engine, inputs))) return 1;
    return code;
}

} // namespace app
