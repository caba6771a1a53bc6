#pragma once
// The game's real scenes on a headless engine with every system but the backend and the
// renderer: stored settings in memory (or in a data directory), sound into the silent output,
// and an input source that presses controls in the next frame's input step, as a player's
// touches arrive.
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/GameFixture.h"

namespace special_test {

struct GameOptions {
    std::filesystem::path dataDir{};      // empty: stored settings in memory
    std::vector<std::string> leaveOut{};  // real scenes this build lacks
};

struct Game : bbtest::GameFixture {
    using Options = GameOptions;

    explicit Game(const Options& options = {}) : GameFixture(setup(options)) {
        scenes::registerAllBut(engine, options.leaveOut);
    }

    // A scene of the test's own, for a scene the build may not have yet; nothing when it has.
    void standInUnlessBuilt(const std::string& name) {
        if (!engine.hasScene(name)) standIn(name);
    }
    void runSeconds(double s) { engine.runSeconds(s); }
    bool active(const std::string& path) const {
        auto* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    int stored(const game::StoredSettings::IntKey& key) const { return game::StoredSettings(engine).get(key); }
    void store(const game::StoredSettings::IntKey& key, int v) const { game::StoredSettings(engine).set(key, v); }
    // The clips played since the last call, by name.
    std::vector<std::string> playedClips() {
        std::vector<std::string> out;
        auto* silent = engine.system<platform::AudioSystem>()->silentOutput();
        if (!silent) return out;
        for (const auto& ev : silent->events())
            if (ev.kind != platform::AudioEvent::Kind::Stop) out.push_back(ev.clip);
        silent->clearEvents();
        return out;
    }
    // Objects named `name` in the scene (their copies are "<resource>(Clone)").
    int count(const std::string& name) const {
        int n = 0;
        engine.forEachObject([&](platform::SceneObject* o) {
            if (o->name() == name && !o->pendingDestroy()) ++n;
        });
        return n;
    }

private:
    static platform::EngineSetup setup(const Options& options) {
        auto setup = platform::EngineSetup::headless().with(~(platform::Systems::Backend | platform::Systems::Render));
        if (!options.dataDir.empty()) setup.dataDir(options.dataDir);
        return setup;
    }
};

}  // namespace special_test
