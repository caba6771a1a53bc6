#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::generate(std::string name, double seconds,
                                               const std::function<float(double)>& fn) {
    const double n = std::isfinite(seconds) && seconds > 0 ? std::round(seconds * kSampleRate) : 0.0;
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = fn(static_cast<double>(i) / kSampleRate);
    return fromSamples(std::move(name), std::move(samples));
}

}  // namespace platform
