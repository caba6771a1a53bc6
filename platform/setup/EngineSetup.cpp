#include "platform/setup/EngineSetup.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdsSystem.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/avatar/AvatarSystem.h"
#include "platform/backend/BackendSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"
#include "platform/input/Script.h"
#include "platform/input/ScriptRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Headless frames run as fast as they can, far faster than a backend answers: before the
// frame's delivery the backend finishes what it was asked, so a run with a given seed and
// input delivers every completion in the same frame, and a headless play is reproducible
// with the ranking as without. (A window paces its frames and never waits here.)
class BackendSettle : public System {
public:
    explicit BackendSettle(BackendSystem& backend) : System(SystemSlot::Settle), backend_(backend) {}
    void deliver(Engine&) override { backend_.waitUntilIdle(); }

private:
    BackendSystem& backend_;
};

}  // namespace

EngineSetup EngineSetup::headless() {
    return EngineSetup();
}

EngineSetup& EngineSetup::with(Systems systems) {
    systems_ = systems;
    return *this;
}

EngineSetup& EngineSetup::seed(std::uint32_t seed) {
    config_.seed = seed;
    return *this;
}

EngineSetup& EngineSetup::printLog(bool on) {
    printLog_ = on;
    return *this;
}

EngineSetup& EngineSetup::dataDir(std::filesystem::path dir) {
    dataDir_ = std::move(dir);
    return *this;
}

EngineSetup& EngineSetup::backend(std::string url) {
    backendUrl_ = std::move(url);
    backendFixed_ = true;
    return *this;
}

EngineSetup& EngineSetup::script(Script script) {
    inputChosen_ = true;
    input_ = [script = std::move(script)] { return std::make_unique<ScriptedInput>(script); };
    return *this;
}

EngineSetup& EngineSetup::inputSource(std::unique_ptr<InputSource> source) {
    inputChosen_ = true;
    // One source, one engine: the set-up stays copyable and the first build takes it.
    auto held = std::make_shared<std::unique_ptr<InputSource>>(std::move(source));
    input_ = [held] { return std::move(*held); };
    return *this;
}

EngineSetup& EngineSetup::recordTo(std::string path) {
    recordPath_ = std::move(path);
    return *this;
}

EngineSetup& EngineSetup::ads(ads::AdsConfig config) {
    adsConfig_ = std::move(config);
    return *this;
}

EngineSetup& EngineSetup::adFill(bool fill) {
    adsConfig_.fill = fill;
    return *this;
}

EngineSetup& EngineSetup::adNetwork(AdNetworkFactory make) {
    adNetwork_ = std::move(make);
    return *this;
}

EngineSetup& EngineSetup::add(SystemFactory make) {
    extras_.push_back(std::move(make));
    return *this;
}

std::unique_ptr<Engine> EngineSetup::build(std::vector<std::string>* notices) const {
    auto engine = std::make_unique<Engine>(config_);
    Engine& e = *engine;
    e.log().setPrint(printLog_);
    const bool windowed = mode_ == Mode::Windowed;
    auto has = [&](Systems s) { return contains(systems_, s); };

    // The caller's systems first (the engine puts each at its slot), then ours in the order
    // the frame runs them.
    for (const SystemFactory& make : extras_)
        if (auto s = make(e)) e.addSystem(std::move(s));
    LiveInput* live = nullptr;
    if (has(Systems::Input)) {
        std::unique_ptr<InputSource> source;
        if (inputChosen_) {
            source = input_();
        } else if (windowed) {
            auto devices = std::make_unique<LiveInput>();
            live = devices.get();
            source = std::move(devices);
        }
        e.addSystem<InputSystem>(std::move(source));
    }
    if (has(Systems::Ui)) e.addSystem<UiSystem>(e);
    if (!recordPath_.empty()) e.addSystem<ScriptRecorder>(recordPath_);
    if (has(Systems::Backend)) {
        auto& backend = e.addSystem<BackendSystem>(e, backendUrl_, dataDir_.string(), backendFixed_);
        if (!windowed) e.addSystem<BackendSettle>(backend);
    }
    if (has(Systems::Ads)) {
        std::unique_ptr<ads::AdNetwork> network = adNetwork_ ? adNetwork_(e, adsConfig_) : nullptr;
        e.addSystem<ads::AdsSystem>(e, adsConfig_, std::move(network));
    }
    if (has(Systems::Physics)) e.addSystem<PhysicsWorld>();
    if (has(Systems::Animation)) e.addSystem<AnimationSystem>();
    if (has(Systems::Avatar)) e.addSystem<AvatarSystem>();
    if (has(Systems::Render)) {
        e.addSystem<RenderRegistry>(e);
        if (windowed && renderer_) e.addSystem(renderer_(live));
    }
    if (has(Systems::Settings)) {
        if (dataDir_.empty())
            e.addSystem<SettingsStore>(SettingsStore::InMemory{});
        else
            e.addSystem<SettingsStore>(dataDir_);
    }
    if (has(Systems::Audio)) {
        std::unique_ptr<AudioOutput> out;
        if (windowed) {
            // Every sound that plays is heard: the synthesised ones are made in the background
            // from the moment a scene asks for them, rather than at the first mix that needs them.
            AudioClip::setRenderAhead(true);
            // Without a sound device the game plays on in silence; the output says why.
            auto sdl = std::make_unique<SdlAudioOutput>(&e.log());
            if (!sdl->ok() && notices) notices->push_back(sdl->status());
            out = std::move(sdl);
        }
        e.addSystem<AudioSystem>(std::move(out));
    }
    return engine;
}

}  // namespace platform
