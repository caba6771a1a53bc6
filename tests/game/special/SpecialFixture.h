#pragma once
// The game's real scenes on a headless engine with every system but the backend and the
// renderer: stored settings in memory (or in a data directory), sound into the silent output,
// and an input source that presses controls in the next frame's input step, as a player's
// touches arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "scenes/SceneRegistry.h"

namespace special_test {

// Events and actions handed to the next frame's input step.
class NextFrameInput : public platform::InputSource {
public:
    void add(platform::InputEvent e) { next_.push_back(std::move(e)); }
    void during(std::function<void()> action) { actions_.push_back(std::move(action)); }
    void poll(platform::Engine&, std::vector<platform::InputEvent>& out) override {
        out.insert(out.end(), next_.begin(), next_.end());
        next_.clear();
        auto actions = std::move(actions_);
        actions_.clear();
        for (auto& a : actions) a();
    }

private:
    std::vector<platform::InputEvent> next_;
    std::vector<std::function<void()>> actions_;
};

struct GameOptions {
    std::filesystem::path dataDir{};      // empty: stored settings in memory
    std::vector<std::string> leaveOut{};  // real scenes this build lacks
};

struct Game {
    using Options = GameOptions;

    explicit Game(Options options = {}) : owned(build(options)), engine(*owned) {
        platform::StaticFields::resetAll();
        input = static_cast<NextFrameInput*>(engine.system<platform::InputSystem>()->source());
        scenes::registerAllBut(engine, options.leaveOut);
    }
    ~Game() { platform::StaticFields::resetAll(); }

    // Loads a scene and runs its first frame.
    void load(const std::string& name) {
        ASSERT_TRUE(engine.loadScene(name)) << name;
        engine.frame();
        ASSERT_EQ(engine.activeSceneName(), name);
    }
    // A scene of the test's own, for a scene the build may not have yet; nothing when it has.
    void standInUnlessBuilt(const std::string& name) {
        if (!engine.hasScene(name))
            engine.registerScene(name, [name](platform::Engine& e) { e.createObject(name + "Root"); });
    }
    // Presses the button at `path` in the next frame; false when it could not be pressed.
    bool click(const std::string& path) {
        platform::Handle<platform::Button> b = engine.findComponent<platform::Button>(path);
        if (!b) return false;
        bool pressed = false;
        input->during([b, &pressed] { pressed = b && b->press(); });
        engine.frame();
        return pressed;
    }
    void key(platform::Key k) {
        input->add(platform::InputEvent::keyDown(k));
        input->add(platform::InputEvent::keyUp(k));
        engine.frame();
    }
    // Runs frames until `cond` holds, at most `seconds` of game time; true when it held.
    template <class F>
    bool runUntil(F&& cond, double seconds) {
        const double end = engine.time().time + seconds;
        while (!cond()) {
            if (engine.time().time >= end) return false;
            engine.frame();
        }
        return true;
    }
    void runSeconds(double s) { engine.runSeconds(s); }
    bool active(const std::string& path) const {
        auto* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) const {
        auto* l = engine.findComponent<platform::Label>(path);
        return l ? l->text() : "<no label " + path + ">";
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

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    NextFrameInput* input = nullptr;

private:
    static std::unique_ptr<platform::Engine> build(const Options& options) {
        auto setup = platform::EngineSetup::headless()
                         .with(~(platform::Systems::Backend | platform::Systems::Render))
                         .inputSource(std::make_unique<NextFrameInput>());
        if (!options.dataDir.empty()) setup.dataDir(options.dataDir);
        return setup.build();
    }
};

}  // namespace special_test
