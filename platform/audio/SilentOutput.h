#pragma once
// The default output: plays nothing, records what was played and when. Headless runs, tests
// and the run report read the events; tests may also keep the mixed samples.
#include <cstddef>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

class SilentOutput : public AudioOutput {
public:
    explicit SilentOutput(int channels = 2) : channels_(channels < 1 ? 1 : channels) {}

    int channels() const override { return channels_; }
    void write(const float* samples, std::size_t frames) override;
    void event(const AudioEvent& e) override { events_.push_back(e); }
    bool wantsSamples() const override { return keep_ || measure_; }
    void skip(std::size_t frames) override { framesWritten_ += frames; }

    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Sample frames received so far.
    std::size_t framesWritten() const { return framesWritten_; }
    // Largest absolute sample received so far (while samples are kept or levels measured).
    float peak() const { return peak_; }
    // Receives the mixed samples for peak() without keeping them.
    void measureLevels(bool on) { measure_ = on; }
    // Keeps every mixed sample from now on (tests of the mix; off by default, a long run
    // would grow without bound).
    void keepSamples(bool keep) { keep_ = keep; }
    const std::vector<float>& samples() const { return samples_; }

private:
    int channels_;
    std::vector<AudioEvent> events_;
    std::vector<float> samples_;
    std::size_t framesWritten_ = 0;
    float peak_ = 0;
    bool keep_ = false;
    bool measure_ = false;
};

}  // namespace platform
