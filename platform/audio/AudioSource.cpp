/*
 * Passes a component's play, stop and query calls on to the engine's AudioSystem, which keeps all
 * playing state; only the settings live here. The system is looked up on every call, and when
 * there is none the call does nothing or reports silence.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace platform {

AudioSystem* AudioSource::audio() const {
    return engine().system<AudioSystem>();
}

void AudioSource::setVolume(float v) {
    // The finite test comes first because clamp would let a NaN through.
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::play() {
    if (AudioSystem* a = audio()) a->play(*this);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (AudioSystem* a = audio()) a->playOneShot(*this, oneShot, volumeScale);
}

void AudioSource::stop() {
    if (AudioSystem* a = audio()) a->stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* a = audio();
    return a && a->isPlaying(*this);
}

double AudioSource::time() const {
    const AudioSystem* a = audio();
    return a ? a->playbackTime(*this) : 0.0;
}

void AudioSource::onEnable() {
    // Deferred to the mix of this frame: a scene builder sets the clip after adding the source.
    if (playOnAwake)
        if (AudioSystem* a = audio()) a->requestAwakePlay(*this);
}

void AudioSource::onDisable() {
    if (AudioSystem* a = audio()) a->stop(*this);
}

// Unlike stop(), this also withdraws a waiting awake play, and no stop event is recorded.
void AudioSource::onDestroy() {
    if (AudioSystem* a = audio()) a->forget(*this);
}

}  // namespace platform
