/*
 * Tracks the peak of the mixed samples, stores them only while keeping is on, and gives event
 * kinds their text names.
 */
#include "platform/audio/SilentOutput.h"

#include <cmath>

namespace platform {

const char* kindName(AudioEvent::Kind k) {
    switch (k) {
    case AudioEvent::Kind::Play:
        return "play";
    case AudioEvent::Kind::OneShot:
        return "oneShot";
    case AudioEvent::Kind::Stop:
        return "stop";
    }
    return "?";
}

void SilentOutput::write(const float* samples, std::size_t frames) {
    // Samples are interleaved, so 735 stereo frames are 1470 floats.
    const std::size_t n = frames * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < n; ++i) peak_ = std::max(peak_, std::fabs(samples[i]));
    if (keep_) samples_.insert(samples_.end(), samples, samples + n);
    framesWritten_ += frames;
}

}  // namespace platform
