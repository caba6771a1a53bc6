#include "app/GameRunner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#endif
#include "app/PlayPrinter.h"
#include "app/Report.h"
#include "app/Windowed.h"
#include "game/online/Watching.h"
#include "game/stage/AutoPlayer.h"
#include "game/state/Boot.h"
#include "game/state/Scenes.h"
#include "game/state/StagePlay.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PlayCodec.h"
#include "platform/input/Script.h"
#include "platform/render/Window.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/HouseAds.h"

namespace app {

namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;

// At most `limit` bytes: a file that is longer is read that far (and then refused as too long).
bool readFile(const std::string& path, std::string& out, std::size_t limit) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(limit, '\0');
    f.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<std::size_t>(f.gcount()));
    return !f.bad();
}

// A play's address on a ranking server: its page link ("http://host:8080/play/?watch=ID") or its
// API address ("http://host:8080/api/v1/plays/ID", or without the version).
struct WatchAddress {
    std::string server;  // "http://host:8080"
    std::string play;
};
std::optional<WatchAddress> parseWatchAddress(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0))
        return std::nullopt;
    const std::size_t path = url.find('/', scheme + 3);
    if (path == std::string::npos || path == scheme + 3) return std::nullopt;
    WatchAddress a{url.substr(0, path), {}};
    const std::string rest = url.substr(path);
    const std::string_view unversioned = "/api/plays/", versioned = "/api/v1/plays/";
    if (rest.rfind(unversioned, 0) == 0 || rest.rfind(versioned, 0) == 0) {
        a.play = rest.substr(rest.rfind(versioned, 0) == 0 ? versioned.size() : unversioned.size());
        a.play = a.play.substr(0, a.play.find('?'));
    } else if (const std::size_t w = rest.find("watch=");
               rest.rfind("/play/", 0) == 0 && w != std::string::npos && (rest[w - 1] == '?' || rest[w - 1] == '&')) {
        a.play = rest.substr(w + 6);
        a.play = a.play.substr(0, a.play.find('&'));
    }
    // Play ids are letters and digits: nothing else reaches the request.
    if (a.play.empty() || a.play.size() > 32 ||
        a.play.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos)
        return std::nullopt;
    return a;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    f.close();
    return static_cast<bool>(f);
}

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
    // A play to watch: a file is read and checked before anything opens; a play on a ranking
    // server is fetched from it (the game's backend for the run, unless another is named).
    std::optional<platform::Play> watched;
    std::string watchedBytes;
    const auto watchAt = parseWatchAddress(options.watch);
    if (!options.watch.empty() && !watchAt) {
        std::string why;
        if (options.watch.rfind("http://", 0) == 0 || options.watch.rfind("https://", 0) == 0) {
            std::fprintf(stderr,
                         "blast-batter: '%s' is no play's address (http://HOST:PORT/play/?watch=ID or "
                         "http://HOST:PORT/api/v1/plays/ID)\n",
                         options.watch.c_str());
            return 2;
        }
        if (!readFile(options.watch, watchedBytes, platform::PlayCodec::kMaxBytes + 1)) {
            std::fprintf(stderr, "blast-batter: cannot read the play '%s'\n", options.watch.c_str());
            return 2;
        }
        watched = platform::PlayCodec::decode(watchedBytes, &why);
        if (!watched) {
            std::fprintf(stderr, "blast-batter: '%s' is no play this build can watch: %s\n", options.watch.c_str(),
                         why.c_str());
            return 2;
        }
    }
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
    // Given on the command line, the backend is this run's whatever the player has chosen; a play
    // on a ranking server is fetched from that server unless another is named.
    if (!options.backend.empty())
        setup.backend(options.backend == "embedded" ? std::string() : options.backend);
    else if (watchAt)
        setup.backend(watchAt->server);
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
    game::StagePlay::Install(engine, game::AutoPlayer::PlayHooks());
    if (options.autoplay) {
        game::AutoPlayer::Options bot;
        if (!options.autoplayWindow.empty()) bot.window = options.autoplayWindow;
        game::AutoPlayer::attach(engine, bot);
    }
    // Headless, the run ends with the watched play; in a window the ranking screen follows it.
    const std::string watchBack = options.headless ? std::string() : std::string(game::Scenes::Ranking);
    bool watchFailed = false;
    if (watched) {
        std::string why;
        if (!game::Watching::StartFrom(engine, watchedBytes, {}, watchBack, &why)) {
            std::fprintf(stderr, "blast-batter: cannot watch '%s': %s\n", options.watch.c_str(), why.c_str());
            return 2;
        }
    } else if (watchAt) {
        game::Watching::Start(engine, watchAt->play, {}, watchBack, [&](const std::string& problem) {
            std::fprintf(stderr, "blast-batter: cannot watch '%s': %s\n", options.watch.c_str(), problem.c_str());
            watchFailed = true;
            engine.app().quit();
        });
    } else {
        engine.loadScene(scene);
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
        if (watched || watchAt) {
            // The play's own length and a little more (a stage's longest, for one still on its
            // way), unless told; it ends with the play.
            if (frames < 0 || (!options.frames && !options.seconds))
                frames = watched ? watched->frames + 60 : static_cast<std::int64_t>(200 * 60);
            for (std::int64_t i = 0; i < frames && !engine.app().quitRequested(); ++i) {
                engine.frame();
                if (game::StagePlay::ReplayEnded(engine)) break;
            }
        } else {
            engine.runFrames(frames);
        }
    } else {
#ifdef __EMSCRIPTEN__
        // In a page the browser runs the loop, after main has returned; the engine goes with it.
        return runInBrowser(std::move(built), options, frames);
#endif
        code = runWindowed(engine, options, frames);
        if (code == 2) return code;  // no window: nothing ran, so there is nothing to report
    }
    if (watchFailed) return 1;
    if (auto* printer = engine.system<PlayPrinter>()) printer->finish(engine);
    if (!options.savePlay.empty()) {
        const auto* played = game::StagePlay::LastFinished(engine);
        if (!played || played->bytes.empty()) {
            std::fprintf(stderr, "blast-batter: no stage play to write to '%s'%s\n", options.savePlay.c_str(),
                         played ? (": " + played->problem).c_str() : "");
        } else if (!writeFile(options.savePlay, played->bytes)) {
            std::fprintf(stderr, "blast-batter: cannot write the play to '%s'\n", options.savePlay.c_str());
            return 1;
        }
    }

    ReportInputs inputs;
    if (auto* input = engine.system<platform::InputSystem>()) inputs.scriptErrors = input->errors();
    // And the steps that could not act (a control that was not there), once the run is over.
    for (std::size_t i = malformed; i < inputs.scriptErrors.size(); ++i)
        std::fprintf(stderr, "blast-batter: script '%s' %s\n", options.script.c_str(), inputs.scriptErrors[i].c_str());
    if (!options.report.empty() && !writeReport(options.report, buildReport(engine, inputs))) return 1;
    return code;
}

}  // namespace app
