#pragma once
// The real result and stage select scenes on an engine with stored settings in memory and an
// input source that presses keys on demand. Stand-in scenes are registered for the screens
// the buttons lead to, so a test can see where a click went.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/state/RankingSubmitter.h"
#include "game/progress/StageSelectManager.h"
#include "game/stage/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/SceneRegistry.h"

namespace progresstest {

// Keys pressed and released within the next frame, and presses on controls made in the next
// frame's input step, where a player's touches arrive.
class KeyTaps : public platform::InputSource {
public:
    void tap(platform::Key k) {
        next_.push_back(platform::InputEvent::keyDown(k));
        next_.push_back(platform::InputEvent::keyUp(k));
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

// A ranking client that keeps what it was handed.
class RecordingRanking : public platform::Behaviour, public game::RankingSubmitter {
public:
    struct Call {
        std::string name;
        int score;
    };
    void SaveRanking(const std::string& name, int score, std::function<void()> callback) override {
        calls.push_back({name, score});
        if (callback) callback();
    }
    std::vector<Call> calls;
};

struct PlayRecord {
    int highDistance = 0, homerunNum = 0, crushNum = 0, targetNum = 0, point = 0, stageNum = 1;
    void apply() const {
        game::GameManager::highDistance = highDistance;
        game::GameManager::homerunNum = homerunNum;
        game::GameManager::crushNum = crushNum;
        game::GameManager::targetNum = targetNum;
        game::GameManager::point = point;
        game::StageSelectManager::stageNum = stageNum;
    }
};

struct Game {
    // `withScenes`: stand-ins for every scene the buttons can lead to (home and stages 1..8).
    // `more`: systems beyond the stored settings and the input. `leaveOut`: real scenes this
    // build lacks. `dataDir`: where the stored settings live; empty: in memory.
    explicit Game(bool withScenes = true, platform::Systems more = platform::Systems::None,
                  const std::vector<std::string>& leaveOut = {}, const std::filesystem::path& dataDir = {})
        : owned(platform::EngineSetup::headless()
                    .with(platform::Systems::Settings | platform::Systems::Input | more)
                    .dataDir(dataDir)
                    .inputSource(std::make_unique<KeyTaps>())
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        settings = engine.system<platform::SettingsStore>();
        keys = static_cast<KeyTaps*>(engine.system<platform::InputSystem>()->source());
        scenes::registerAllBut(engine, leaveOut);
        if (withScenes) {
            for (const char* s : {"StartingScene", "MainScene", "MainScene2", "MainScene3", "MainScene4", "MainScene5",
                                  "MainScene6", "MainSceneLast", "MainSceneExtra"})
                standIn(s);
        }
    }
    ~Game() { platform::StaticFields::resetAll(); }

    void standIn(const std::string& name) {
        engine.registerScene(name, [name](platform::Engine& e) { e.createObject(name + "Root"); });
    }

    void load(const char* scene) {
        ASSERT_TRUE(engine.loadScene(scene));
        engine.frame();
        ASSERT_EQ(engine.activeSceneName(), scene);
    }

    // A ranking client that outlives loads, so the result scene finds it when it starts.
    RecordingRanking* addRanking() {
        auto* o = engine.createObject("QuickRanking");
        engine.dontDestroyOnLoad(o);
        return o->addComponent<RecordingRanking>();
    }

    std::string text(const char* path) const {
        auto* o = engine.find(path);
        if (!o) return "<missing " + std::string(path) + ">";
        auto* l = o->getComponent<platform::Label>();
        return l ? l->text() : "<no label>";
    }
    bool shown(const char* path) const { return engine.find(path) != nullptr; }
    std::string picture(const char* path) const {
        auto* o = engine.find(path);
        auto* i = o ? o->getComponent<platform::Image>() : nullptr;
        return i ? i->picture() : "<no image>";
    }
    // Presses a shown button in the next frame, as a player would; false when it is not there
    // to press.
    bool click(const char* path) {
        auto* o = engine.find(path);
        platform::Handle<platform::Button> b = o ? o->getComponent<platform::Button>() : nullptr;
        if (!b) return false;
        bool pressed = false;
        keys->during([b, &pressed] { pressed = b && b->press(); });
        engine.frame();
        return pressed;
    }
    int stored(const char* key, int def = -999) const { return settings->getInt(key, def); }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::SettingsStore* settings = nullptr;
    KeyTaps* keys = nullptr;
};

} // namespace progresstest
