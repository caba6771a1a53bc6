#pragma once
// Small scenes for the settings and screen helpers: an engine with input, the UI, audio and
// stored settings in memory, scenes registered from lambdas, and a button press made the way
// a player makes it (in the next frame's input step).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameFixture.h"

namespace settings_test {

using bbtest::wire;

struct Game : bbtest::GameFixture {
    // The systems the menus use; `more` for scenes that need others (the batting stage).
    explicit Game(platform::Systems more = platform::Systems::None)
        : GameFixture(platform::EngineSetup::headless().with(platform::Systems::Input | platform::Systems::Ui |
                                                             platform::Systems::Settings | platform::Systems::Audio |
                                                             more)) {}

    void scene(const std::string& name, std::function<void(platform::Engine&)> build) {
        engine.registerScene(name, std::move(build));
    }
    // Root objects of that name, active or not.
    std::vector<platform::SceneObject*> roots(const std::string& name) const {
        std::vector<platform::SceneObject*> out;
        for (auto* r : engine.roots())
            if (r->name() == name && !r->pendingDestroy()) out.push_back(r);
        return out;
    }
};

// A clip of a second of quiet tone, named so two musics can be told apart.
inline std::shared_ptr<platform::AudioClip> tune(const std::string& name) {
    static std::vector<std::shared_ptr<platform::AudioClip>> made;
    for (auto& c : made)
        if (c->name() == name) return c;
    made.push_back(platform::AudioClip::generate(name, 1.0, [](double t) { return 0.1f * static_cast<float>(t); }));
    return made.back();
}

// A root music object "BGM" looping `clip`.
inline platform::SceneObject* music(platform::Engine& e, const std::string& clip, const char* name = "BGM") {
    auto* o = e.createObject(name);
    auto* src = o->addComponent<platform::AudioSource>();
    src->clip = tune(clip);
    src->loop = true;
    return o;
}

inline platform::SceneObject* button(platform::Engine& e, platform::SceneObject* parent, const char* name) {
    auto* o = e.createObject(name, parent);
    o->addComponent<platform::Image>("ButtonBase");
    o->addComponent<platform::Button>();
    return o;
}

}  // namespace settings_test
