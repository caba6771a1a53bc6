// What the mixer's limiter costs: a minute of a loud mix (eight voices that sum to well over
// full scale, as a home run's blasts over the music do) mixed frame by frame as the audio
// system mixes it, against the same voices only summed and clamped (what the mixer did before
// it had a limiter), and against the minute itself. Rounds of the two alternate so both see the
// same machine; the medians are compared. Not a test: run it by hand.
//
//   bench_audio [--rounds N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::AudioClip;

constexpr std::size_t kFrame = 735;  // one game frame of samples at 44100 Hz
constexpr int kFrames = 60 * 60;     // a minute of game frames
constexpr int kChannels = 2;

std::vector<std::shared_ptr<const AudioClip>> voices() {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (int i = 0; i < 8; ++i) {
        const double hz = 55.0 * (i + 1);
        std::string name("v");
        name += std::to_string(i);
        out.push_back(AudioClip::generate(
            name, 10.0, [hz](double t) { return 0.8f * static_cast<float>(std::sin(2 * M_PI * hz * t)); }));
    }
    return out;
}

double withLimiter(const std::vector<std::shared_ptr<const AudioClip>>& clips, float& deepest) {
    platform::AudioMixer m;
    for (const auto& c : clips) m.add(c, 0.5f, true);
    std::vector<float> out(kFrame * kChannels);
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) m.mix(out.data(), kFrame, kChannels);
    deepest = m.deepestGain();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The same voices summed into the frame and clamped, and nothing more: the mixer's own loop
// as it was before the limiter (runs of samples up to each clip's end).
double plainSum(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
    std::vector<std::size_t> playhead(clips.size(), 0);
    std::vector<float> out(kFrame * kChannels);
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (std::size_t v = 0; v < clips.size(); ++v) {
            const std::vector<float>& s = clips[v]->samples();
            for (std::size_t i = 0; i < kFrame;) {
                if (playhead[v] >= s.size()) playhead[v] = 0;
                const std::size_t run = std::min(kFrame - i, s.size() - playhead[v]);
                for (std::size_t k = 0; k < run; ++k) {
                    const float x = s[playhead[v] + k] * 0.5f;
                    for (int c = 0; c < kChannels; ++c) out[(i + k) * kChannels + static_cast<std::size_t>(c)] += x;
                }
                playhead[v] += run;
                i += run;
            }
        }
        for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
    }
    // Keep the work from being optimised away.
    volatile float sink = out[0];
    (void)sink;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    const auto clips = voices();
    std::vector<double> limited, summed;
    float deepest = 1;
    for (int r = 0; r < rounds; ++r) {
        limited.push_back(withLimiter(clips, deepest));
        summed.push_back(plainSum(clips));
    }
    const double lim = median(limited), sum = median(summed);
    std::printf("a minute of 8 loud voices, stereo, in game frames (median of %d rounds)\n", rounds);
    std::printf("  mixer with its limiter: %7.1f ms  (deepest gain %.3f)\n", lim, deepest);
    std::printf("  plain sum and clamp:    %7.1f ms\n", sum);
    std::printf("  limiter mix / plain sum: %.2f\n", lim / sum);
    std::printf("  limiter mix / the minute itself: %.4f %%\n", 100.0 * lim / 60000.0);
    return 0;
}
