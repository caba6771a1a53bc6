/*
 * Runs each registered lip sync once per animate call, in the order they registered.
 */
#include "platform/avatar/AvatarSystem.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/avatar/LipSync.h"
#include "platform/engine/Engine.h"

namespace platform {

void AvatarSystem::add(LipSyncMorphTarget* l) {
    if (std::find(live_.begin(), live_.end(), l) == live_.end()) live_.push_back(l);
}

void AvatarSystem::remove(LipSyncMorphTarget* l) {
    std::erase(live_, l);
}

void AvatarSystem::animate(Engine& engine, float dt) {
    AudioSystem* audio = engine.system<AudioSystem>();
    // A null audio system is passed on as it is; process treats it as silence.
    for (LipSyncMorphTarget* l : live_) l->process(audio, dt);
}

}  // namespace platform
