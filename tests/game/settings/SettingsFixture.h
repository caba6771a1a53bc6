#pragma once
// Small scenes for the settings and screen helpers: an engine with input, the UI, audio and
// stored settings in memory, scenes registered from lambdas, and a button press made the way
// a player makes it (in the next frame's input step).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace settings_test {

// Events handed to the next frame's input step, and actions run there.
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

struct Game {
    // The systems the menus use; `more` for scenes that need others (the batting stage).
    explicit Game(platform::Systems more = platform::Systems::None)
        : owned(platform::EngineSetup::headless()
                    .with(platform::Systems::Input | platform::Systems::Ui | platform::Systems::Settings |
                          platform::Systems::Audio | more)
                    .inputSource(std::make_unique<NextFrameInput>())
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        settings = engine.system<platform::SettingsStore>();
        input = static_cast<NextFrameInput*>(engine.system<platform::InputSystem>()->source());
    }
    ~Game() { platform::StaticFields::resetAll(); }

    void scene(const std::string& name, std::function<void(platform::Engine&)> build) {
        engine.registerScene(name, std::move(build));
    }
    // An empty scene, to see where a button went.
    void standIn(const std::string& name) {
        scene(name, [name](platform::Engine& e) { e.createObject(name + "Root"); });
    }
    // Loads a scene and runs its first frame.
    void load(const std::string& name) {
        ASSERT_TRUE(engine.loadScene(name)) << name;
        engine.frame();
        ASSERT_EQ(engine.activeSceneName(), name);
    }
    // Presses the button at `path` in the next frame; false when it was not there to press.
    bool click(const std::string& path) {
        platform::Handle<platform::Button> b = engine.findComponent<platform::Button>(path);
        if (!b) return false;
        bool pressed = false;
        input->during([b, &pressed] { pressed = b && b->press(); });
        engine.frame();
        return pressed;
    }
    std::string picture(const std::string& path) const {
        auto* i = engine.findComponent<platform::Image>(path);
        return i ? i->picture() : "<none>";
    }
    // Root objects of that name, active or not.
    std::vector<platform::SceneObject*> roots(const std::string& name) const {
        std::vector<platform::SceneObject*> out;
        for (auto* r : engine.roots())
            if (r->name() == name && !r->pendingDestroy()) out.push_back(r);
        return out;
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::SettingsStore* settings = nullptr;
    NextFrameInput* input = nullptr;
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

// Sends the button's clicks to the behaviour's OnClick, as the scene kit does.
template <class T>
T* wire(platform::SceneObject* o) {
    T* b = o->addComponent<T>();
    platform::Handle<T> target = b;
    o->getComponent<platform::Button>()->onClick.addListener([target] {
        if (target) target->OnClick();
    });
    return b;
}

} // namespace settings_test
