#pragma once
// An engine with the audio system and its silent output, clips of constant value, and a
// behaviour that runs a function in its update so calls happen where the game makes them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"

namespace audiotest {

inline std::shared_ptr<platform::AudioClip> constantClip(const std::string& name, std::size_t samples, float value) {
    return platform::AudioClip::fromSamples(name, std::vector<float>(samples, value));
}

// Calls `step(frame)` in every update.
struct Driver : platform::Behaviour {
    std::function<void(long long)> step;
    void update() override {
        if (step) step(engine().time().frameCount);
    }
};

struct AudioFixture {
    platform::Engine engine;
    platform::AudioSystem& audio = engine.addSystem<platform::AudioSystem>();
    platform::SilentOutput& out = *audio.silentOutput();

    platform::AudioSource* source(const std::string& name, platform::SceneObject* parent = nullptr) {
        auto* src = engine.createObject(name, parent)->addComponent<platform::AudioSource>();
        src->playOnAwake = false;
        return src;
    }
    Driver& driver(std::function<void(long long)> step) {
        auto* d = engine.createObject("Driver")->addComponent<Driver>();
        d->step = std::move(step);
        return *d;
    }
};

}  // namespace audiotest
