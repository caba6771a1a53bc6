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
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"

namespace stage_test {

// Every shared static back to its start value around each test.
class StaticsGuard : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticFields::resetAll(); }
    void TearDown() override { platform::StaticFields::resetAll(); }
};

struct StageEngine {
    platform::Engine engine;
    platform::SettingsStore* settings = nullptr;

    explicit StageEngine(bool withSettings = true) {
        engine.addSystem<platform::InputSystem>();
        engine.addSystem<platform::UiSystem>(engine);
        if (withSettings) settings = &engine.addSystem<platform::SettingsStore>(platform::SettingsStore::InMemory{});
        engine.addSystem<platform::PhysicsWorld>();
        engine.addSystem<platform::AnimationSystem>();
        engine.addSystem<platform::AudioSystem>();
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
