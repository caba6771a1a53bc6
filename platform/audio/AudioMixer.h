#pragma once
// The mixer: voices, each a clip with a playhead, a gain and a loop switch, summed into
// interleaved buffers (float or 16-bit) of any channel count; mono clips go to every channel.
// It knows nothing of scene objects; the audio system runs it on the main thread and hands
// each mixed frame to its output (the SDL output queues those buffers to the sound card).
//
// The sum goes through a look-ahead peak limiter before it leaves: a home run's bat, crushes
// and explosions together add up to well over full scale, and clamping them would clip. The
// limiter holds the sound back kLimiterDelay sample frames (1.4 ms), sees a peak coming and
// lowers the gain smoothly over the frames before it, so no sample leaves louder than
// kCeiling (-1 dBFS, with room for the 16-bit rounding); the gain comes back over about a
// fifth of a second. Sound that stays under the ceiling passes unchanged, only delayed. The
// channels share one gain, so a stereo picture keeps its balance.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioMixer {
public:
    struct Voice {
        std::uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::size_t playhead = 0;  // next sample to play
        float gain = 1;
        bool loop = false;
    };

    // A new voice from the clip's start; returns its id (never 0).
    std::uint64_t add(std::shared_ptr<const AudioClip> clip, float gain, bool loop);
    void remove(std::uint64_t id);
    // The voice while it plays; nullptr once it ended or was removed.
    Voice* find(std::uint64_t id);
    const Voice* find(std::uint64_t id) const;
    const std::vector<Voice>& voices() const { return voices_; }
    void clear() { voices_.clear(); }

    // Applied on top of every voice's gain, 0 to 1.
    float masterVolume() const { return master_; }
    void setMasterVolume(float v);

    // Writes `frames` sample frames of `channels` interleaved samples into `out` (overwriting
    // it), advances every playhead by `frames`, and drops voices that reached their end.
    // What is written is the sum of kLimiterDelay frames earlier, through the limiter: never
    // above kCeiling in magnitude.
    void mix(float* out, std::size_t frames, int channels);
    void mixInt16(std::int16_t* out, std::size_t frames, int channels);
    // What mix() does to the voices (playheads, loops, ended voices) without producing sound.
    // The limiter starts afresh after it: what it held back is not heard.
    void advance(std::size_t frames);
    static void toInt16(const float* in, std::size_t count, std::int16_t* out);

    // -1 dBFS is 0.89125; a little under it, so neither the gain's rounding nor the 16-bit
    // conversion can reach it.
    static constexpr float kCeiling = 0.891f;
    // Frames the limiter looks ahead, and how long the sound is held back for it.
    static constexpr std::size_t kLimiterLookahead = 64;
    static constexpr std::size_t kLimiterDelay = kLimiterLookahead - 1;
    static constexpr double kLimiterReleaseSeconds = 0.2;
    // The largest magnitude the voices summed to since the mixer began, before the limiter.
    float loudestSum() const { return loudestSum_; }
    // The lowest gain the limiter has applied (1: it has never had to act).
    float deepestGain() const { return deepestGain_; }

private:
    // The limiter's memory: the last kLimiterLookahead frames of the sum (the delay line), the
    // gains the frames of the window ask for that a later, lower one has not yet outdone (a
    // queue of rising gains, oldest first, whose front is the window's lowest), and the window's
    // lowest of each frame (averaged).
    struct Limiter {
        std::size_t channels = 0;
        std::size_t at = 0;  // the slot of the frame now coming in
        std::vector<float> delay;
        double release = 1;  // the gain the release has climbed back to
        struct Asked {
            std::uint64_t frame;
            double gain;
        };
        std::vector<Asked> queue;
        std::size_t queueFront = 0, queueSize = 0;
        std::uint64_t frames = 0;  // frames seen since the reset
        std::vector<double> lowest;
        double lowestSum = 0;
        void reset(std::size_t ch);
        // The frame's gain into the window; the lowest the window now asks for.
        double windowLowest(double asked);
    };
    void limit(float* buffer, std::size_t frames, std::size_t channels);

    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    std::uint64_t nextId_ = 1;
    float master_ = 1;
    Limiter limiter_;
    float loudestSum_ = 0;
    float deepestGain_ = 1;
};

}  // namespace platform
