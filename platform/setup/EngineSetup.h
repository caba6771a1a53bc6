#pragma once
// The one set-up of an engine that the game, its tests and its benchmarks share: which
// systems it gets and what stands behind each of them. It builds the engine; the engine runs
// the systems in the order of their slots (platform/engine/System.h), so a set-up only says
// which ones.
//
//   // A piece of the game that needs physics and animation, nothing else:
//   auto engine = EngineSetup::headless().with(Systems::Physics | Systems::Animation).build();
//   // The whole game headless, stored settings and ranking in `dir`, played by a script:
//   auto engine = EngineSetup::headless().dataDir(dir).script(std::move(script)).build();
//   // The game in a window (EngineSetup::windowed() lives in bb_setup_window):
//   auto engine = EngineSetup::windowed().dataDir(dir).build(&notices);
//
// The systems, and the back ends behind them, headless | windowed:
//   Input      InputSystem: no source | the live devices, unless a script or a source is given
//   Ui         UiSystem: the pointer goes to the controls
//   Settings   SettingsStore: in memory, or "settings.db" in dataDir
//   Backend    BackendSystem: embedded (in memory, or in dataDir), or a server by URL (for the
//              whole run, or as the game chooses from scene to scene); headless,
//              each frame's delivery first waits for the backend to finish what it was asked
//              (so completions land in the same frame on every run) | never waits
//   Ads        ads::AdsSystem: the house ads (fill on unless adFill(false)), or the network
//              given to adNetwork
//   Physics    PhysicsWorld
//   Animation  AnimationSystem
//   Audio      AudioSystem: a silent output that records what played | SDL sound
//   Avatar     AvatarSystem: the lip syncs listen to their voices
//   Render     RenderRegistry, what there is to draw | and the GL RenderSystem that draws it
// plus the live-input recorder (recordTo) and extra systems by type (the play printer, a
// test's hand). The window itself opens when the windowed loop starts (RenderSystem::open),
// so a run that cannot start (no display, a recording that cannot be written) has done
// nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdsConfig.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSource.h"

namespace platform {

class LiveInput;
struct Script;
namespace ads {
class AdNetwork;
}

enum class Systems : unsigned {
    None = 0,
    Input = 1u << 0,
    Ui = 1u << 1,
    Settings = 1u << 2,
    Backend = 1u << 3,
    Physics = 1u << 4,
    Animation = 1u << 5,
    Audio = 1u << 6,
    Render = 1u << 7,
    Ads = 1u << 8,
    Avatar = 1u << 9,
    // Everything the game runs with.
    Game = (1u << 10) - 1,
};
constexpr Systems operator|(Systems a, Systems b) {
    return static_cast<Systems>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr Systems operator&(Systems a, Systems b) {
    return static_cast<Systems>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
// The game's systems but these.
constexpr Systems operator~(Systems a) {
    return static_cast<Systems>(~static_cast<unsigned>(a) & static_cast<unsigned>(Systems::Game));
}
constexpr bool contains(Systems set, Systems s) {
    return (set & s) == s && s != Systems::None;
}

class EngineSetup {
public:
    enum class Mode { Headless, Windowed };
    using SystemFactory = std::function<std::unique_ptr<System>(Engine&)>;

    // Every system of the game, with the headless back ends.
    static EngineSetup headless();
    // Every system of the game, with the window's back ends. Defined in the windowed library
    // (bb_setup_window), the only one that brings GL; link it to call this.
    static EngineSetup windowed();

    Mode mode() const { return mode_; }
    Systems systems() const { return systems_; }

    // Exactly these systems (the extras and the recorder come on top).
    EngineSetup& with(Systems systems);
    EngineSetup& seed(std::uint32_t seed);
    // The log printed to standard error as it is written, from the first line on.
    EngineSetup& printLog(bool on);
    // Where the stored settings and the embedded backend keep their files; without one both
    // live in memory.
    EngineSetup& dataDir(std::filesystem::path dir);
    // The backend for the whole run: empty for the embedded one, else a server's URL. Without
    // it the run starts on the embedded backend and the game may choose a server
    // (BackendSystem::useServer, the player's stored choice).
    EngineSetup& backend(std::string url);
    // The input system's source: a script, or a source of the caller's own (moved into the
    // first engine built; nullptr: no source, even in a window). Without either: none
    // headless, the live devices in a window.
    EngineSetup& script(Script script);
    EngineSetup& inputSource(std::unique_ptr<InputSource> source);
    // Writes the live input as a script to the file (platform/input/ScriptRecorder.h). A file
    // that cannot be written is the recorder's error (ok() false), for the caller to refuse
    // the play.
    EngineSetup& recordTo(std::string path);
    // The advertising layer's identifiers, timings and house-ad content (ads/AdsConfig.h).
    EngineSetup& ads(ads::AdsConfig config);
    // Whether the house network fills its requests; off, every ad load fails with "no fill"
    // (`--ads nofill`). A switch of the set-up, not a stored setting, so a test needs no store.
    EngineSetup& adFill(bool fill);
    // The network behind the advertising layer instead of the house ads: where a real
    // network's provider plugs in (docs/ads.md), and a test's fake.
    using AdNetworkFactory = std::function<std::unique_ptr<ads::AdNetwork>(Engine&, const ads::AdsConfig&)>;
    EngineSetup& adNetwork(AdNetworkFactory make);
    const ads::AdsConfig& adsConfig() const { return adsConfig_; }

    // A system of the caller's, made when the engine is built.
    EngineSetup& add(SystemFactory make);
    template <class T, class... Args>
    EngineSetup& add(Args... args) {
        return add([args...](Engine&) -> std::unique_ptr<System> { return std::make_unique<T>(args...); });
    }

    // The engine with the systems asked for. Problems that do not stop a run (no sound
    // device) are appended to `notices` when given, and are in the engine's log.
    std::unique_ptr<Engine> build(std::vector<std::string>* notices = nullptr) const;

private:
    using InputFactory = std::function<std::unique_ptr<InputSource>()>;
    using RendererFactory = std::function<std::unique_ptr<System>(LiveInput* live)>;

    EngineSetup() = default;

    Mode mode_ = Mode::Headless;
    Systems systems_ = Systems::Game;
    Engine::Config config_;
    bool printLog_ = false;
    std::filesystem::path dataDir_;
    std::string backendUrl_;
    bool backendFixed_ = false;
    bool inputChosen_ = false;
    InputFactory input_;
    std::string recordPath_;
    std::vector<SystemFactory> extras_;
    ads::AdsConfig adsConfig_;
    AdNetworkFactory adNetwork_;
    // Windowed: the GL renderer, given the live input it keeps in step with the window.
    RendererFactory renderer_;
};

}  // namespace platform
