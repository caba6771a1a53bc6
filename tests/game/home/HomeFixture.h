#pragma once
// The game's real scenes on an engine with the headless systems, stored settings in memory
// and an input source a test drives as a player would: taps on the screen, keys, and presses
// of shown controls, all arriving in the next frame's input step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "scenes/SceneRegistry.h"

namespace hometest {

class Player : public platform::InputSource {
public:
    void key(platform::Key k) {
        next_.push_back(platform::InputEvent::keyDown(k));
        next_.push_back(platform::InputEvent::keyUp(k));
    }
    void tap(platform::Vec2 at) {
        next_.push_back(platform::InputEvent::pointerDown(at));
        next_.push_back(platform::InputEvent::pointerUp(at));
    }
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

struct Game {
    // The game's headless systems but the backend, the stored settings in memory.
    Game()
        : owned(platform::EngineSetup::headless()
                    .with(~platform::Systems::Backend)
                    .inputSource(std::make_unique<Player>())
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        player = static_cast<Player*>(engine.system<platform::InputSystem>()->source());
        settings = engine.system<platform::SettingsStore>();
        audio = engine.system<platform::AudioSystem>();
        scenes::registerAll(engine);
    }
    ~Game() { platform::StaticFields::resetAll(); }

    // Loads the scene and runs its first frame (the scene is built and started).
    void load(const char* scene) {
        ASSERT_TRUE(engine.loadScene(scene));
        engine.frame();
        ASSERT_EQ(engine.activeSceneName(), scene);
    }
    void runUntil(double seconds) {
        while (engine.time().time < seconds) engine.frame();
    }
    // Frames until `scene` is active, at most `seconds` of game time more.
    bool runUntilScene(const char* scene, double seconds) {
        const double end = engine.time().time + seconds;
        while (engine.activeSceneName() != scene && engine.time().time < end) engine.frame();
        return engine.activeSceneName() == scene;
    }

    // Presses a shown button in the next frame; false when it is not there to press.
    bool click(const char* path) {
        platform::Handle<platform::Button> b = engine.findComponent<platform::Button>(path);
        if (!b) return false;
        bool pressed = false;
        player->during([b, &pressed] { pressed = b && b->press(); });
        engine.frame();
        return pressed;
    }
    // Types into a shown field and ends the edit, as a player would; false without the field.
    bool type(const char* path, const std::string& text) {
        auto* f = engine.findComponent<platform::InputField>(path);
        if (!f) return false;
        f->setText(text);
        f->endEdit();
        return true;
    }
    void key(platform::Key k) {
        player->key(k);
        engine.frame();
    }
    void tap(platform::Vec2 at) {
        player->tap(at);
        engine.frame();
    }

    std::string text(const char* path) const {
        auto* l = engine.findComponent<platform::Label>(path);
        return l ? l->text() : "<no label " + std::string(path) + ">";
    }
    std::string picture(const char* path) const {
        auto* i = engine.findComponent<platform::Image>(path);
        return i ? i->picture() : "<no image " + std::string(path) + ">";
    }
    bool shown(const char* path) const { return engine.find(path) != nullptr; }
    int stored(const char* key, int def = -999) const { return settings->getInt(key, def); }
    std::string storedText(const char* key) const { return settings->getString(key, "<none>"); }
    // The one-shots and plays of clips heard so far, by clip name.
    int heard(const std::string& clip) const {
        int n = 0;
        for (const auto& ev : dynamic_cast<platform::SilentOutput&>(audio->output()).events())
            if (ev.clip == clip && ev.kind != platform::AudioEvent::Kind::Stop) ++n;
        return n;
    }
    int loads(const std::string& scene) const {
        int n = 0;
        for (const auto& line : engine.log().entries())
            if (line.message == "loading '" + scene + "'") ++n;
        return n;
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::SettingsStore* settings = nullptr;
    platform::AudioSystem* audio = nullptr;
    Player* player = nullptr;
};

} // namespace hometest
