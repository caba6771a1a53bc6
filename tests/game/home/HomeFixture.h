#pragma once
// The game's real scenes on an engine with the headless systems, stored settings in memory
// and an input source a test drives as a player would: taps on the screen, keys, and presses
// of shown controls, all arriving in the next frame's input step.
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/ui/InputField.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/GameFixture.h"

namespace hometest {

struct Game : bbtest::GameFixture {
    // The game's headless systems but the backend, the stored settings in memory.
    Game() : GameFixture(platform::EngineSetup::headless().with(~platform::Systems::Backend)) {
        audio = engine.system<platform::AudioSystem>();
        scenes::registerAll(engine);
    }

    // Frames until `scene` is active, at most `seconds` of game time more.
    bool runUntilScene(const char* scene, double seconds) {
        return runUntil([&] { return engine.activeSceneName() == scene; }, seconds);
    }
    // Types into a shown field and ends the edit, as a player would; false without the field.
    bool type(const char* path, const std::string& text) {
        auto* f = engine.findComponent<platform::InputField>(path);
        if (!f) return false;
        f->setText(text);
        f->endEdit();
        return true;
    }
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

    platform::AudioSystem* audio = nullptr;
};

}  // namespace hometest
