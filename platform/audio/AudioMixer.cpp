#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {
float clampUnit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// Gain has no upper limit here; the sum is limited only at the end of mix(). Ids count up, so a
// removed voice's id is not handed out again.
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

// The pointer goes into voices_, so it must not be kept across add, remove, mix or advance.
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
    limit(out, frames, ch);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     const std::size_t n = v.clip ? v.clip->sampleCount() : 0;
                                     return n == 0 || (!v.loop && v.playhead >= n);
                                 }),
                  voices_.end());
}

void AudioMixer::Limiter::reset(std::size_t ch) {
    channels = ch;
    at = 0;
    delay.assign(kLimiterLookahead * ch, 0.0f);
    release = 1;
    queue.assign(kLimiterLookahead, Asked{0, 1.0});
    queueFront = queueSize = 0;
    frames = 0;
    lowest.assign(kLimiterLookahead, 1.0);
    lowestSum = static_cast<double>(kLimiterLookahead);
}

double AudioMixer::Limiter::windowLowest(double asked) {
    constexpr std::size_t n = kLimiterLookahead;
    // Those that have left the window go first, so the queue never holds more than the window.
    while (queueSize > 0 && queue[queueFront].frame + n <= frames) {
        queueFront = (queueFront + 1) % n;
        --queueSize;
    }
    // One asking for as much or more than this frame, and older, can never be the lowest again.
    while (queueSize > 0 && queue[(queueFront + queueSize - 1) % n].gain >= asked) --queueSize;
    queue[(queueFront + queueSize) % n] = {frames++, asked};
    ++queueSize;
    return queue[queueFront].gain;
}

// For each frame: the gain that would bring its loudest channel down to the ceiling, no higher
// than where the release has climbed back to; the lowest of those over the look-ahead window;
// and the average of that minimum over the window again, which is the gain applied to the frame
// that entered kLimiterDelay frames ago. Every minimum averaged covers that frame, so its gain
// is never more than it asked for: the ceiling holds exactly, and the gain falls along a smooth
// ramp that starts a whole window before the peak instead of jumping at it.
void AudioMixer::limit(float* buffer, std::size_t frames, std::size_t ch) {
    Limiter& l = limiter_;
    if (l.channels != ch) l.reset(ch);
    constexpr std::size_t n = kLimiterLookahead;
    const double recover = 1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < frames; ++i) {
        float* frame = buffer + i * ch;
        float loudest = 0;
        for (std::size_t c = 0; c < ch; ++c) loudest = std::max(loudest, std::fabs(frame[c]));
        loudestSum_ = std::max(loudestSum_, loudest);
        const double asked = loudest > kCeiling ? static_cast<double>(kCeiling) / loudest : 1.0;
        l.release = std::min(asked, l.release + (1.0 - l.release) * recover);
        if (l.release > 1.0 - 1e-6) l.release = 1.0;  // back for good, so quiet sound is left exactly as it is
        const double lowest = l.windowLowest(l.release);
        l.lowestSum += lowest - l.lowest[l.at];
        l.lowest[l.at] = lowest;
        const std::size_t next = (l.at + 1) % n;
        // Once round the window, the running sum starts again from its terms: no drift.
        if (next == 0) l.lowestSum = std::accumulate(l.lowest.begin(), l.lowest.end(), 0.0);
        const double gain = std::min(1.0, l.lowestSum / static_cast<double>(n));
        deepestGain_ = std::min(deepestGain_, static_cast<float>(gain));
        // The oldest frame of the delay line leaves; the new one takes its slot.
        float* held = l.delay.data() + next * ch;
        float* slot = l.delay.data() + l.at * ch;
        for (std::size_t c = 0; c < ch; ++c) {
            const float in = frame[c];
            frame[c] = std::clamp(static_cast<float>(held[c] * gain), -1.0f, 1.0f);
            slot[c] = in;
        }
        l.at = next;
    }
}

void AudioMixer::advance(std::size_t frames) {
    limiter_.channels = 0;  // what it held back is dropped; the next mix starts it afresh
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
    // Scaling by 32767 on both sides keeps the range symmetric: -1 becomes -32767, and 1 still
    // fits in 16 bits.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = static_cast<std::int16_t>(std::lround(std::clamp(in[k], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace platform
