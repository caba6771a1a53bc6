#include "app/GameRunner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#endif
#include "app/PlayPrinter.h"
#include "app/Report.h"
#include "app/Windowed.h"
#include "game/stage/AutoPlayer.h"
#include "game/state/Boot.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/render/Window.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/HouseAds.h"

namespace app {

namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;

}  // namespace

int runGame(const Options& options) {
    // The scenes are looked up in an engine with no systems, so that nothing is opened or
    // written (a recording, a window, the sound card) for a run that cannot start.
    auto catalogue = platform::EngineSetup::headless().with(platform::Systems::None).build();
    scenes::registerAll(*catalogue);
    if (options.listScenes) {
        for (const auto& n : catalogue->sceneNames()) std::printf("%s\n", n.c_str());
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
    if (!options.script.empty()) {
        std::string why;
        auto text = platform::Script::readFile(options.script, why);
        if (!text) {
            std::fprintf(stderr, "blast-batter: cannot read the script '%s': it %s\n", options.script.c_str(),
                         why.c_str());
            return 2;
        }
        scriptText = std::move(*text);
    }
    platform::Script script = platform::Script::parse(scriptText);
    // A malformed line is skipped and the play goes on; the report lists it too.
    const std::size_t malformed = script.errors.size();
    for (const std::string& e : script.errors)
        std::fprintf(stderr, "blast-batter: script '%s' %s\n", options.script.c_str(), e.c_str());
    const std::string scene = options.scene.empty() ? scenes::firstScene() : options.scene;
    if (!catalogue->hasScene(scene)) {
        std::fprintf(stderr, "blast-batter: there is no scene named '%s' (--list-scenes shows them)\n", scene.c_str());
        return 2;
    }
    catalogue.reset();
    // Before anything opens (the sound device comes with the engine).
    if (!options.headless) {
        if (const std::string why = platform::Window::missingDisplay(); !why.empty()) {
            explainNoDisplay(why);
            return 2;
        }
    }

    // Every system of the game; a window brings the renderer, the live devices (unless a
    // script plays) and the sound card.
    platform::EngineSetup setup =
        options.headless ? platform::EngineSetup::headless() : platform::EngineSetup::windowed();
    setup.seed(options.seed)
        .printLog(options.verbose)
        .dataDir(options.dataDir.empty() ? platform::SettingsStore::defaultDirectory()
                                         : std::filesystem::path(options.dataDir))
        .ads(scenes::houseAdsConfig())
        .adFill(options.adFill);
    // Given on the command line, the backend is this run's whatever the player has chosen.
    if (!options.backend.empty()) setup.backend(options.backend == "embedded" ? std::string() : options.backend);
    if (!options.script.empty()) setup.script(std::move(script));
    if (!options.record.empty()) setup.recordTo(options.record);
    if (options.printPlay) setup.add<PlayPrinter>();
    std::vector<std::string> notices;
    std::unique_ptr<platform::Engine> built = setup.build(&notices);
    platform::Engine& engine = *built;
    for (const std::string& n : notices) std::fprintf(stderr, "blast-batter: %s\n", n.c_str());
    if (!options.platform.empty()) engine.app().setPlatformName(options.platform);
    // In a window, a web address the game opens goes to the desktop's browser.
    if (!options.headless) engine.app().setUrlOpener(&platform::Window::openUrl);
    scenes::registerAll(engine);
    // Once, before the first scene, whichever it is (see game/state/Boot.h).
    game::Boot::Run(engine);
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
        frames = std::llround(s * 60.0);
    }
    int code = 0;
    if (options.headless) {
        engine.runFrames(frames);
    } else {
#ifdef __EMSCRIPTEN__
        // In a page the browser runs the loop, after main has returned; the engine goes with it.
        return runInBrowser(std::move(built), options, frames);
#endif
        code = runWindowed(engine, options, frames);
        if (code == 2) return code;  // no window: nothing ran, so there is nothing to report
    }
    if (auto* printer = engine.system<PlayPrinter>()) printer->finish(engine);

    ReportInputs inputs;
    if (auto* input = engine.system<platform::InputSystem>()) inputs.scriptErrors = input->errors();
    // And the steps that could not act (a control that was not there), once the run is over.
    for (std::size_t i = malformed; i < inputs.scriptErrors.size(); ++i)
        std::fprintf(stderr, "blast-batter: script '%s' %s\n", options.script.c_str(), inputs.scriptErrors[i].c_str());
    if (!options.report.empty() && !writeReport(options.report, buildReport(engine, inputs))) return 1;
    return code;
}

}  // namespace app
