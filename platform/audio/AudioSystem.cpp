/*
 * Ties audio sources to mixer voices and feeds the output one stretch of samples per frame. Each
 * sound started adds a voice to the mixer and an entry in playing_ that links it to its source. At
 * the end of a frame, waiting awake plays start, gains and loop switches are copied from the
 * sources to the voices, and the mixer produces or skips the samples the game clock has moved on
 * by. Entries whose voice has ended are then removed, so between mixes a query has to ask the
 * mixer too.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"

namespace platform {

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : System(SystemSlot::Audio), output_(output ? std::move(output) : std::make_unique<SilentOutput>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    // Null becomes a silent output, so output_ can be used without a check everywhere else.
    output_ = output ? std::move(output) : std::make_unique<SilentOutput>();
}

SilentOutput* AudioSystem::silentOutput() {
    return dynamic_cast<SilentOutput*>(output_.get());
}

// Volume 0.5 with scale 0.4 gives 0.2. A scale above 1 is kept, so the result can exceed 1; the
// master volume is applied later, in the mixer.
float AudioSystem::gainOf(const AudioSource& s, float scale) {
    if (s.mute) return 0.0f;
    const float g = s.volume() * (std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f);
    return g;
}

void AudioSystem::record(AudioSource& s, AudioEvent::Kind kind, const std::string& clip, float volume, bool looped) {
    const Time& t = s.engine().time();
    AudioEvent e;
    e.time = t.time;
    e.frame = t.frameCount;
    e.source = s.sceneObject().path();
    e.clip = clip;
    e.volume = volume;
    e.looped = looped;
    e.kind = kind;
    output_->event(e);
}

void AudioSystem::play(AudioSource& s) {
    if (!s.isActiveAndEnabled()) {
        s.engine().log().warning("audio", "cannot play an inactive audio source on '" + s.sceneObject().path() + "'");
        return;
    }
    if (!s.clip) {
        s.engine().log().warning("audio", "audio source on '" + s.sceneObject().path() + "' has no clip to play");
        return;
    }
    // Replaces the clip a previous play started.
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->key == &s && !it->oneShot) {
            mixer_.remove(it->voice);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    Playing p;
    p.source = &s;
    // The key is only compared as an address, while the source handle is what gets checked before
    // the object is used.
    p.key = &s;
    p.voice = mixer_.add(s.clip, gainOf(s, 1), s.loop);
    playing_.push_back(p);
    record(s, AudioEvent::Kind::Play, s.clip->name(), gainOf(s, 1), s.loop);
}

void AudioSystem::playOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!s.isActiveAndEnabled()) {
        s.engine().log().warning("audio", "cannot play an inactive audio source on '" + s.sceneObject().path() + "'");
        return;
    }
    if (!clip) {
        s.engine().log().warning("audio", "one-shot without a clip on '" + s.sceneObject().path() + "'");
        return;
    }
    Playing p;
    p.source = &s;
    p.key = &s;
    p.oneShot = true;
    p.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    p.voice = mixer_.add(clip, gainOf(s, p.scale), false);
    playing_.push_back(p);
    record(s, AudioEvent::Kind::OneShot, clip->name(), gainOf(s, p.scale), false);
}

void AudioSystem::stop(AudioSource& s) {
    std::string clip;
    bool any = false;
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->key != &s) {
            ++it;
            continue;
        }
        if (const AudioMixer::Voice* v = mixer_.find(it->voice)) {
            // Entries whose voice has already ended do not count, so stopping a source that has
            // gone quiet records no event.
            any = true;
            // The clip started by play() names the event, whatever the order. With one-shot "hit",
            // played "bgm" and one-shot "step", the name goes from "hit" to "bgm" and stays there;
            // with one-shots alone the first is used.
            if (!it->oneShot || clip.empty()) clip = v->clip ? v->clip->name() : "";
        }
        mixer_.remove(it->voice);
        it = playing_.erase(it);
    }
    if (any) record(s, AudioEvent::Kind::Stop, clip, 0.0f, false);
}

bool AudioSystem::isPlaying(const AudioSource& s) const {
    for (const Playing& p : playing_)
        if (p.key == &s && mixer_.find(p.voice)) return true;
    return false;
}

double AudioSystem::playbackTime(const AudioSource& s) const {
    for (const Playing& p : playing_)
        if (p.key == &s && !p.oneShot)
            if (const AudioMixer::Voice* v = mixer_.find(p.voice))
                return static_cast<double>(v->playhead) / AudioClip::kSampleRate;
    return 0.0;
}

void AudioSystem::requestAwakePlay(AudioSource& s) {
    awakePending_.emplace_back(&s);
}

void AudioSystem::forget(AudioSource& s) {
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->key == &s) {
            mixer_.remove(it->voice);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    // Handles whose source is already gone are cleared out along the way.
    std::erase_if(awakePending_, [&](const Handle<AudioSource>& h) { return h.get() == &s || !h; });
}

void AudioSystem::refreshGains() {
    for (auto it = playing_.begin(); it != playing_.end();) {
        AudioSource* s = it->source.get();
        AudioMixer::Voice* v = mixer_.find(it->voice);
        if (!s || !v) {
            mixer_.remove(it->voice);
            it = playing_.erase(it);
            continue;
        }
        // Worked out afresh each frame, so volume and mute changes reach sounds that are already
        // playing, with each one-shot keeping its own scale.
        v->gain = gainOf(*s, it->scale);
        if (!it->oneShot) v->loop = s->loop;
        ++it;
    }
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::playingNow() const {
    std::vector<VoiceInfo> out;
    for (const Playing& p : playing_) {
        const AudioSource* s = p.source.get();
        const AudioMixer::Voice* v = mixer_.find(p.voice);
        if (!s || !v) continue;
        VoiceInfo info;
        info.source = s->sceneObject().path();
        info.clip = v->clip ? v->clip->name() : "";
        info.position = static_cast<double>(v->playhead) / AudioClip::kSampleRate;
        info.volume = gainOf(*s, p.scale);
        info.looped = v->loop;
        info.oneShot = p.oneShot;
        out.push_back(std::move(info));
    }
    return out;
}

// The volume given here leaves mute out, whereas playingNow() reports 0 for a muted source.
std::vector<AudioSystem::SourceVoice> AudioSystem::voicesOf(const AudioSource& s) const {
    std::vector<SourceVoice> out;
    for (const Playing& p : playing_) {
        if (p.key != &s) continue;
        if (const AudioMixer::Voice* v = mixer_.find(p.voice))
            out.push_back(SourceVoice{v->clip, v->playhead, s.volume() * p.scale, v->loop});
    }
    return out;
}

void AudioSystem::endFrame(Engine& engine) {
    std::vector<Handle<AudioSource>> pending;
    // Taking the whole list gives each request a single try: a source that is inactive or has no
    // clip by now is not tried again until it is next enabled.
    pending.swap(awakePending_);
    for (const Handle<AudioSource>& h : pending) {
        AudioSource* s = h.get();
        // A source that is already sounding is left alone, so an explicit play() earlier in the
        // frame is not restarted, nor does a double request start the clip twice.
        if (s && s->isActiveAndEnabled() && s->playOnAwake && s->clip && !isPlaying(*s)) play(*s);
    }

    // Comes after the awake plays and before the mix, so this frame's samples use the current
    // settings.
    refreshGains();
    // Samples up to the end of this frame on the game clock; whole frames of 1/60 s are
    // exactly 735 samples each.
    const auto target = static_cast<std::int64_t>(std::llround((engine.time().time) * AudioClip::kSampleRate));
    // If the clock stands still or has gone back, nothing is mixed until it passes the samples
    // already delivered.
    if (target <= samplesMixed_) return;
    // Subtracting rounded totals keeps rounding errors from adding up. Frames of 0.007 s end at
    // samples 309, 617 and 926, so they get 309, 308 and 309.
    const auto frames = static_cast<std::size_t>(target - samplesMixed_);
    if (output_->wantsSamples()) {
        const int channels = std::max(output_->channels(), 1);
        buffer_.resize(frames * static_cast<std::size_t>(channels));
        mixer_.mix(buffer_.data(), frames, channels);
        output_->write(buffer_.data(), frames);
    } else {
        // Moves the playheads just as mixing would, so sounds end in the same frame whether or not
        // anyone listens.
        mixer_.advance(frames);
        output_->skip(frames);
    }
    samplesMixed_ = target;
    // Voices that ended in this mix leave their sources.
    std::erase_if(playing_, [&](const Playing& p) { return !mixer_.find(p.voice); });
}

}  // namespace platform
