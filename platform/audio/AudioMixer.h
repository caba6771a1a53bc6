#pragma once
// The mixer: voices, each a clip with a playhead, a gain and a loop switch, summed into
// interleaved buffers (float or 16-bit) of any channel count; mono clips go to every channel.
// It knows nothing of scene objects; the audio system runs it on the main thread and hands
// each mixed frame to its output (the SDL output queues those buffers to the sound card).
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
    // The sum is clamped to [-1, 1].
    void mix(float* out, std::size_t frames, int channels);
    void mixInt16(std::int16_t* out, std::size_t frames, int channels);
    // What mix() does to the voices (playheads, loops, ended voices) without producing sound.
    void advance(std::size_t frames);
    static void toInt16(const float* in, std::size_t count, std::int16_t* out);

private:
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    std::uint64_t nextId_ = 1;
    float master_ = 1;
};

}  // namespace platform
