#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float clampUnit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

std::uint64_t AudioMixer::add(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.gain = std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::remove(std::uint64_t id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

AudioMixer::Voice* AudioMixer::find(std::uint64_t id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(std::uint64_t id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::setMasterVolume(float v) {
    master_ = clampUnit(v);
}

void AudioMixer::mix(float* out, std::size_t frames, int channels) {
    if (channels < 1) channels = 1;
    const auto ch = static_cast<std::size_t>(channels);
    std::fill(out, out + frames * ch, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip || v.clip->sampleCount() == 0) continue;  // an empty clip ends at once, looped or not
        const std::vector<float>& s = v.clip->samples();
        const std::size_t n = s.size();
        const float g = v.gain * master_;
        std::size_t i = 0;
        while (i < frames) {
            if (v.playhead >= n) {
                if (!v.loop) break;
                v.playhead = 0;
            }
            const std::size_t run = std::min(frames - i, n - v.playhead);
            if (g != 0.0f) {
                for (std::size_t k = 0; k < run; ++k) {
                    const float x = s[v.playhead + k] * g;
                    float* frame = out + (i + k) * ch;
                    for (std::size_t c = 0; c < ch; ++c) frame[c] += x;
                }
            }
            v.playhead += run;
            i += run;
        }
        if (v.loop && v.playhead >= n) v.playhead = 0;
    }
    for (std::size_t k = 0; k < frames * ch; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     const std::size_t n = v.clip ? v.clip->sampleCount() : 0;
                                     return n == 0 || (!v.loop && v.playhead >= n);
                                 }),
                  voices_.end());
}

void AudioMixer::advance(std::size_t frames) {
    for (Voice& v : voices_) {
        const std::size_t n = v.clip ? v.clip->sampleCount() : 0;
        if (n == 0) continue;
        if (v.loop) {
            v.playhead = (v.playhead + frames) % n;
        } else {
            v.playhead = std::min(n, v.playhead + frames);
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     const std::size_t n = v.clip ? v.clip->sampleCount() : 0;
                                     return n == 0 || (!v.loop && v.playhead >= n);
                                 }),
                  voices_.end());
}

void AudioMixer::mixInt16(std::int16_t* out, std::size_t frames, int channels) {
    const std::size_t count = frames * static_cast<std::size_t>(std::max(channels, 1));
    scratch_.resize(count);
    mix(scratch_.data(), frames, channels);
    toInt16(scratch_.data(), count, out);
}

void AudioMixer::toInt16(const float* in, std::size_t count, std::int16_t* out) {
    for (std::size_t k = 0; k < count; ++k)
        out[k] = static_cast<std::int16_t>(std::lround(std::clamp(in[k], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace platform
