#pragma once
// Engines for the stage tests: the systems a stage needs, an in-memory settings store, and
// small helpers to reach the stage's objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/stage/GameManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/UiSystem.h"
#include "scenes/kit/SceneRegistry.h"

namespace stage_test {

// Every shared static back to its start value around each test.
class StaticsGuard : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticFields::resetAll(); }
    void TearDown() override { platform::StaticFields::resetAll(); }
};

struct StageEngine {
    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::SettingsStore* settings = nullptr;

    // A stage's systems: input, controls, physics, animation, audio, and the stored settings
    // unless told not to.
    explicit StageEngine(bool withSettings = true)
        : owned(platform::EngineSetup::headless()
                    .with(platform::Systems::Input | platform::Systems::Ui | platform::Systems::Physics |
                          platform::Systems::Animation | platform::Systems::Audio |
                          (withSettings ? platform::Systems::Settings : platform::Systems::None))
                    .build()),
          engine(*owned) {
        settings = engine.system<platform::SettingsStore>();
        scenes::registerAll(engine);
    }

    // Loads a scene and runs its first frame (load, awake, start, one update).
    void load(const std::string& scene) {
        engine.loadScene(scene);
        engine.frame();
    }

    platform::SceneObject* find(const std::string& path) const { return engine.find(path); }
    game::GameManager* driver() const {
        auto* o = engine.find("GameManager");
        return o ? o->getComponent<game::GameManager>() : nullptr;
    }
    platform::Animator* animatorOf(const std::string& path) const {
        auto* o = engine.find(path);
        return o ? o->getComponent<platform::Animator>() : nullptr;
    }
    bool active(const std::string& path) const {
        auto* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    // Runs frames until `cond` holds or `maxFrames` have passed; true when it held.
    template <class F>
    bool runUntil(F&& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            engine.frame();
        }
        return cond();
    }
};

}  // namespace stage_test
