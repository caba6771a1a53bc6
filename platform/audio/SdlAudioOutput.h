#pragma once
// The window's audio output: the mixed frames go to the default SDL audio device (44100 Hz,
// stereo, 32-bit float; SDL converts when the card wants another format).
//
// The audio system hands over one game frame of samples per tick, paced by the window's
// clock. They are queued to the device with little latency: after an underrun (the queue ran
// dry) a short cushion of silence goes in first, and a frame that would push the queue past
// its limit is dropped rather than letting the sound lag behind the picture.
//
// Without a usable device (no sound card, a driver that fails, SDL_AUDIODRIVER naming an
// unknown driver) the output says why once, in one line, reports !ok() and discards what it
// is given, so the game runs on in silence. The audio library's own complaints (ALSA's lines
// about missing cards) do not reach standard error; they go to the log as details.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform {

class Log;

class SdlAudioOutput : public AudioOutput {
public:
    struct Options {
        // The queue never holds more than this; 100 ms keeps sound and picture together.
        int maxQueueMs = 100;
        // Silence queued after an underrun, so the next frames have a cushion against jitter.
        int cushionMs = 30;
    };

    // Opens the default device. Messages go to `log` (subsystem "audio") when given, else to
    // standard error; the log must outlive this output.
    explicit SdlAudioOutput(Log* log = nullptr);
    SdlAudioOutput(Log* log, Options options);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // True when a device is open and takes sound.
    bool ok() const { return device_ != 0; }
    // What happened at opening: the driver and device format, or why there is no sound.
    const std::string& status() const { return status_; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when none.
    const std::string& driver() const { return driver_; }

    int channels() const override { return kChannels; }
    void write(const float* samples, std::size_t frames) override;

    // A paused device keeps what is queued and plays none of it (the pause menu, the app in
    // the background).
    void setPaused(bool paused) override;
    bool paused() const { return paused_; }

    // Sample frames waiting in the device queue now.
    std::size_t queuedFrames() const;
    // Largest queue the output allows, in sample frames.
    std::size_t maxQueuedFrames() const { return maxQueued_; }
    // Totals since opening: frames handed to write, frames queued, frames dropped (queue
    // full or no device), and the times the queue was found empty (the first write
    // included), each of which got a cushion of silence first.
    std::uint64_t framesReceived() const { return received_; }
    std::uint64_t framesQueued() const { return queued_; }
    std::uint64_t framesDropped() const { return dropped_; }
    std::uint64_t underruns() const { return underruns_; }

    static constexpr int kChannels = 2;

private:
    void open();
    void report(bool problem, const std::string& message);

    Log* log_;
    Options options_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    bool paused_ = false;
    bool queueFailed_ = false;  // said once, not every frame
    std::size_t maxQueued_ = 0;
    std::size_t cushion_ = 0;
    std::string status_;
    std::string driver_;
    std::uint64_t received_ = 0;
    std::uint64_t queued_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t underruns_ = 0;
};

}  // namespace platform
