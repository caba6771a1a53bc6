#pragma once
// A sound: mono float samples at 44100 Hz. The game synthesises its sounds, so clips are
// made from samples, from a function of time, or by a render function that runs when the
// samples are first needed rather than loaded from files.
//
// A deferred clip knows its length at once and makes its samples the first time anything
// reads them (the mix of a sound that is heard, the lip sync, a test), on that thread: a sound
// the run never hears is never made, so a headless run makes next to none. With render-ahead
// on (the windowed game's set-up turns it on, where every sound that plays is heard) each
// deferred clip starts making its samples on a background thread as soon as it is created;
// a read before it is done waits for it, so a clip is always complete when first heard, and
// the samples are the same whichever thread made them.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Render = std::function<std::vector<float>()>;

    // Samples outside [-1, 1] are clamped and non-numbers become silence, so a faulty
    // generator cannot blow up the mix.
    AudioClip(std::string name, std::vector<float> samples);

    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples);
    // `seconds` of sound whose sample at time t (seconds from the start) is `fn(t)`.
    static std::shared_ptr<AudioClip> generate(std::string name, double seconds,
                                               const std::function<float(double)>& fn);
    // `sampleCount` samples made by `render` when first needed (see above). A render that
    // gives another number of samples is cut or padded with silence to `sampleCount`.
    static std::shared_ptr<AudioClip> deferred(std::string name, std::size_t sampleCount, Render render);
    // The same sound under another name, sharing its samples (made once for both).
    std::shared_ptr<AudioClip> renamed(std::string name) const;

    // Process-wide: whether deferred clips created from now on start rendering at once in the
    // background. Off by default.
    static void setRenderAhead(bool on);
    static bool renderAhead();

    const std::string& name() const { return name_; }
    // Makes the samples first if they are not made yet (waiting for a background render).
    const std::vector<float>& samples() const;
    // Known without making the samples.
    std::size_t sampleCount() const;
    // Length in seconds.
    double length() const { return static_cast<double>(sampleCount()) / kSampleRate; }
    // True once the samples exist.
    bool ready() const;

    struct Data;

private:
    AudioClip(std::string name, std::shared_ptr<Data> data);

    std::string name_;
    std::shared_ptr<Data> data_;
};

}  // namespace platform
