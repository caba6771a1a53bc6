#pragma once
// A sound: mono float samples at 44100 Hz. The game synthesises its sounds, so clips are
// made from samples or from a function of time rather than loaded from files.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // Samples outside [-1, 1] are clamped and non-numbers become silence, so a faulty
    // generator cannot blow up the mix.
    AudioClip(std::string name, std::vector<float> samples);

    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples);
    // `seconds` of sound whose sample at time t (seconds from the start) is `fn(t)`.
    static std::shared_ptr<AudioClip> generate(std::string name, double seconds,
                                               const std::function<float(double)>& fn);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t sampleCount() const { return samples_.size(); }
    // Length in seconds.
    double length() const { return static_cast<double>(samples_.size()) / kSampleRate; }

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace platform
