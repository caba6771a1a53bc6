#pragma once
// Where the mixed sound goes. The audio system mixes exactly one game frame of samples per
// frame (deterministic: 1/60 s of samples at 44100 Hz) and hands it to its output, together
// with an event for every play, one-shot and stop. The silent output records them for tests
// and reports; the window's output queues the samples to the sound card.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    double time = 0;         // game seconds at the start of the frame it happened in
    std::int64_t frame = 0;  // that frame's number
    std::string source;      // path of the source's scene object ("Canvas/BGM")
    std::string clip;        // clip name; for a stop, the clip that was playing on the source
    float volume = 0;        // effective volume when it started: source volume x scale (0 when muted)
    bool looped = false;
    Kind kind = Kind::Play;
};

const char* kindName(AudioEvent::Kind k);

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Interleaved channels per sample frame that this output wants.
    virtual int channels() const { return 2; }
    // One game frame of mixed sound: `frames` sample frames of `channels()` interleaved floats.
    virtual void write(const float* samples, std::size_t frames) = 0;
    virtual void event(const AudioEvent&) {}
    // False when nobody listens to the samples (headless runs): the system then only advances
    // the playheads and calls skip(), which keeps timing exact without summing any sound.
    virtual bool wantsSamples() const { return true; }
    virtual void skip(std::size_t /*frames*/) {}
    // The game is paused (the window's pause menu): no frames come meanwhile, and what is
    // already on its way waits rather than plays out or runs dry.
    virtual void setPaused(bool /*paused*/) {}
};

}  // namespace platform
