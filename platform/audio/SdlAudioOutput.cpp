/*
 * Queues mixed stereo frames to an SDL audio device and keeps the delay bounded. The constructor
 * derives the cushion and the queue limit, then opens the device once; a failed opening leaves the
 * device id at 0, which each later call checks. Every frame given to write is counted either as
 * queued or as dropped, while cushion silence is in neither total.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/audio/AlsaLines.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"

namespace platform {

namespace {
constexpr std::size_t kBytesPerFrame = sizeof(float) * SdlAudioOutput::kChannels;
constexpr std::size_t kTickFrames = AudioClip::kSampleRate / 60;

// Negative times count as 0, and multiplying before dividing keeps the fraction of a second: 30 ms
// gives 30 * 44100 / 1000 = 1323 frames.
std::size_t msToFrames(int ms) {
    return static_cast<std::size_t>(std::max(ms, 0)) * AudioClip::kSampleRate / 1000;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(Log* log) : SdlAudioOutput(log, Options{}) {}

SdlAudioOutput::SdlAudioOutput(Log* log, Options options) : log_(log), options_(options) {
    cushion_ = msToFrames(options_.cushionMs);
    // Room for the cushion and two ticks at least, or every frame after an underrun would drop.
    maxQueued_ = std::max(msToFrames(options_.maxQueueMs), cushion_ + 2 * kTickFrames);
    // Comes last because its success message reports maxQueued_.
    open();
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::report(bool problem, const std::string& message) {
    status_ = message;
    if (log_) {
        if (problem)
            log_->warning("audio", message);
        else
            log_->info("audio", message);
    } else if (problem) {
        std::fprintf(stderr, "audio: %s\n", message.c_str());
    }
}

void SdlAudioOutput::open() {
    const AlsaLines alsa(log_);
    // The subsystem is reference counted, so the window's own SDL set-up is not disturbed.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report(true,
               std::string("no sound: SDL audio did not start (") + SDL_GetError() + "); the game plays on silent");
        return;
    }
    subsystem_ = true;
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;

    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;       // about 12 ms per device period
    want.callback = nullptr;  // queued, not pulled
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card takes, so what we queue stays
    // 44100 Hz stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // SDL's error and the driver name go into the message before the clean-up below can
        // replace or clear them.
        report(true, "no sound: no audio device opened (SDL driver '" + driver_ + "': " + SDL_GetError() +
                         "); the game plays on silent");
        // Released and flagged here, so the destructor does not quit the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        driver_.clear();
        return;
    }
    // SDL opens a device paused; without this call the queue would fill and nothing would play.
    SDL_PauseAudioDevice(device_, 0);
    report(false, "sound on driver '" + driver_ + "': 44100 Hz stereo float, device period " +
                      std::to_string(have.samples) + " frames, queue at most " + std::to_string(maxQueued_) +
                      " frames");
}

std::size_t SdlAudioOutput::queuedFrames() const {
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) / kBytesPerFrame : 0;
}

void SdlAudioOutput::setPaused(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioOutput::write(const float* samples, std::size_t frames) {
    received_ += frames;
    if (frames == 0) return;
    if (device_ == 0 || !samples) {
        dropped_ += frames;
        return;
    }
    std::size_t queued = queuedFrames();
    if (queued == 0 && cushion_ > 0) {
        ++underruns_;
        const std::vector<float> silence(cushion_ * kChannels, 0.0f);
        // If the silence is refused, queued stays 0 and the real samples are still tried.
        if (SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(cushion_ * kBytesPerFrame)) == 0)
            queued = cushion_;
    }
    // With the default options the limit is 4410 frames. For ticks of 735, the first write brings
    // the queue to 1323 + 735 = 2058; a paused device takes three more, up to 4263, and the next
    // would reach 4998, so it is dropped.
    if (queued + frames > maxQueued_) {
        // The device fell behind (or is paused): skip this frame rather than lag.
        dropped_ += frames;
        return;
    }
    if (SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * kBytesPerFrame)) != 0) {
        dropped_ += frames;
        if (!queueFailed_) {
            queueFailed_ = true;
            report(true, std::string("sound queue refused samples (") + SDL_GetError() + "); they are dropped");
        }
        return;
    }
    queued_ += frames;
}

}  // namespace platform
