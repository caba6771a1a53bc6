#pragma once
// The engine's audio subsystem: the voices of every audio source, mixed frame by frame from
// the game clock (one game frame of samples per engine frame, so a run is reproducible) into
// an output. The default output is silent and records every play, one-shot and stop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class AudioSource;
class SilentOutput;

class AudioSystem : public System {
public:
    // nullptr: a SilentOutput with two channels.
    explicit AudioSystem(std::unique_ptr<AudioOutput> output = nullptr);
    ~AudioSystem() override;

    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    // The output when it is the silent one, else nullptr.
    SilentOutput* silentOutput();

    float masterVolume() const { return mixer_.masterVolume(); }
    void setMasterVolume(float v) { mixer_.setMasterVolume(v); }

    struct VoiceInfo {
        std::string source;  // path of the source's scene object
        std::string clip;
        double position = 0;  // seconds into the clip
        float volume = 0;     // effective volume of the voice (before the master volume)
        bool looped = false;
        bool oneShot = false;
    };
    // What sounds now, in the order it started.
    std::vector<VoiceInfo> playingNow() const;
    // The voices of one source, in the order they started: each clip with the next sample the
    // mixer plays of it and its gain before muting (the lip sync reads what the voice says,
    // heard or not).
    struct SourceVoice {
        std::shared_ptr<const AudioClip> clip;
        std::size_t playhead = 0;
        float gain = 0;
        bool loop = false;
    };
    std::vector<SourceVoice> voicesOf(const AudioSource& s) const;
    // Sample frames mixed since the start.
    std::int64_t samplesMixed() const { return samplesMixed_; }
    const AudioMixer& mixer() const { return mixer_; }

    // Used by AudioSource.
    void play(AudioSource& s);
    void playOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);
    void stop(AudioSource& s);
    bool isPlaying(const AudioSource& s) const;
    double playbackTime(const AudioSource& s) const;
    void requestAwakePlay(AudioSource& s);
    void forget(AudioSource& s);

    // Starts the sources that became active this frame, then mixes the frame.
    void endFrame(Engine& engine) override;

private:
    struct Playing {
        Handle<AudioSource> source;
        const AudioSource* key = nullptr;  // identity even after the source died
        std::uint64_t voice = 0;
        bool oneShot = false;
        float scale = 1;
    };

    void record(AudioSource& s, AudioEvent::Kind kind, const std::string& clip, float volume, bool looped);
    void refreshGains();
    static float gainOf(const AudioSource& s, float scale);

    std::unique_ptr<AudioOutput> output_;
    AudioMixer mixer_;
    std::vector<Playing> playing_;
    std::vector<Handle<AudioSource>> awakePending_;
    std::vector<float> buffer_;
    std::int64_t samplesMixed_ = 0;
};

}  // namespace platform
