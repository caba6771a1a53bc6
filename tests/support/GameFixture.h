#pragma once
// What the game's scenario tests share: a player's input arriving in the next frame's input
// step, and a headless engine built around it with the shared statics at their start values
// while it lives. Each folder's fixture builds on these with the systems and the helpers its
// screens need (tests/game/home/HomeFixture.h, .../progress/ProgressFixture.h, ...).
//
//   struct Game : bbtest::GameFixture {
//       Game() : GameFixture(platform::EngineSetup::headless().with(platform::Systems::Game)) {}
//   };
//   Game g;
//   g.load("StageSelectScene");
//   g.click("Canvas/StartButton");   // pressed as a touch would press it, in the next frame
//   g.key(platform::Key::Back);
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace bbtest {

// Events handed to the next frame's input step (keys pressed and released, taps), and actions
// run there, where a player's touches arrive (the press of a shown control).
class NextFrameInput : public platform::InputSource {
public:
    void add(platform::InputEvent e) { next_.push_back(std::move(e)); }
    void key(platform::Key k) {
        add(platform::InputEvent::keyDown(k));
        add(platform::InputEvent::keyUp(k));
    }
    void tap(platform::Vec2 at) {
        add(platform::InputEvent::pointerDown(at));
        add(platform::InputEvent::pointerUp(at));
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

// An engine built from `setup`, its input a NextFrameInput.
struct GameFixture {
    explicit GameFixture(platform::EngineSetup setup)
        : owned(setup.inputSource(std::make_unique<NextFrameInput>()).build()), engine(*owned) {
        platform::StaticFields::resetAll();
        input = static_cast<NextFrameInput*>(engine.system<platform::InputSystem>()->source());
        settings = engine.system<platform::SettingsStore>();
    }
    ~GameFixture() { platform::StaticFields::resetAll(); }
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // Loads a scene and runs its first frame (the scene is built and started).
    void load(const std::string& name) {
        ASSERT_TRUE(engine.loadScene(name)) << name;
        engine.frame();
        ASSERT_EQ(engine.activeSceneName(), name);
    }
    // An empty scene of that name, to see where a button went.
    void standIn(const std::string& name) {
        engine.registerScene(name, [name](platform::Engine& e) { e.createObject(name + "Root"); });
    }
    // Frames until the game time reaches `seconds`.
    void runUntil(double seconds) {
        while (engine.time().time < seconds) engine.frame();
    }
    // Frames until `cond` holds, at most `seconds` of game time more; true when it held.
    template <class F>
    bool runUntil(F&& cond, double seconds) {
        const double end = engine.time().time + seconds;
        while (!cond()) {
            if (engine.time().time >= end) return false;
            engine.frame();
        }
        return true;
    }

    // Presses a shown button in the next frame, as a player would; false when it is not there
    // to press.
    bool click(const std::string& path) {
        platform::Handle<platform::Button> b = engine.findComponent<platform::Button>(path);
        if (!b) return false;
        bool pressed = false;
        input->during([b, &pressed] { pressed = b && b->press(); });
        engine.frame();
        return pressed;
    }
    // A key pressed and released, or a tap on the screen (canvas units), in the next frame.
    void key(platform::Key k) {
        input->key(k);
        engine.frame();
    }
    void tap(platform::Vec2 at) {
        input->tap(at);
        engine.frame();
    }

    bool shown(const std::string& path) const { return engine.find(path) != nullptr; }
    std::string text(const std::string& path) const {
        auto* l = engine.findComponent<platform::Label>(path);
        return l ? l->text() : "<no label " + path + ">";
    }
    std::string picture(const std::string& path) const {
        auto* i = engine.findComponent<platform::Image>(path);
        return i ? i->picture() : "<no image " + path + ">";
    }
    // A stored integer, `def` when there is none.
    int stored(const std::string& key, int def = -999) const { return settings->getInt(key, def); }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    NextFrameInput* input = nullptr;
    platform::SettingsStore* settings = nullptr;  // none when the set-up has no stored settings
};

}  // namespace bbtest
