#include "platform/avatar/LipSync.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/avatar/AvatarSystem.h"
#include "platform/avatar/SkinnedMeshRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The vowels' first two resonances (Hz), in the order of kVisemes.
struct Vowel {
    double first, second;
};
constexpr std::array<Vowel, 5> kVowels{{{800, 1200}, {300, 2300}, {300, 1200}, {500, 1900}, {500, 800}}};

// Root mean square that counts as a full voice, and below which the mouth stays shut.
constexpr float kFullVoice = 0.2f;
constexpr float kQuiet = 0.01f;

// The spectrum is read from 200 Hz to 2600 Hz every 50 Hz; two resonances closer than 300 Hz
// are one (the harmonics of a high voice would otherwise pass for two).
constexpr double kLowest = 200, kStep = 50;
constexpr int kBins = 49;
constexpr double kMinSeparation = 300;
constexpr double kFirstTop = 1000;
constexpr double frequency(int bin) {
    return kLowest + kStep * bin;
}
// How far (in natural log of frequency, both resonances together) a sound may lie from a
// vowel and still count for it.
constexpr double kSpread = 0.3;

// Power at `f` of the windowed samples (Goertzel).
double powerAt(const float* s, const std::vector<double>& window, std::size_t n, double f, int rate) {
    const double c = 2 * std::cos(kTwoPi * f / rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s0 = s[i] * window[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

}  // namespace

VoiceShape analyseVoice(const float* samples, std::size_t count, int sampleRate) {
    VoiceShape out;
    if (!samples || count < 2 || sampleRate <= 0) return out;
    double square = 0;
    for (std::size_t i = 0; i < count; ++i) square += static_cast<double>(samples[i]) * samples[i];
    const float rms = static_cast<float>(std::sqrt(square / static_cast<double>(count)));
    if (!std::isfinite(rms) || rms <= kQuiet) return out;
    out.level = std::clamp((rms - kQuiet) / (kFullVoice - kQuiet), 0.0f, 1.0f);

    // The spectrum through a Hann window, smoothed over three bins: its envelope, not the
    // voice's harmonics. The first resonance is its strongest peak up to 1000 Hz; the second
    // the strongest peak at least 300 Hz above it, found on the envelope lifted by 12 dB an
    // octave (a voice's resonances fall off towards the top).
    std::vector<double> window(count);
    for (std::size_t i = 0; i < count; ++i)
        window[i] = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(count - 1));
    std::array<double, kBins> power{}, envelope{};
    for (int b = 0; b < kBins; ++b)
        power[static_cast<std::size_t>(b)] = powerAt(samples, window, count, frequency(b), sampleRate);
    for (int b = 0; b < kBins; ++b) {
        double sum = 0;
        int n = 0;
        for (int k = std::max(0, b - 1); k <= std::min(kBins - 1, b + 1); ++k, ++n)
            sum += power[static_cast<std::size_t>(k)];
        envelope[static_cast<std::size_t>(b)] = sum / n;
    }
    auto isPeak = [&](int b) {
        const double e = envelope[static_cast<std::size_t>(b)];
        return (b == 0 || e >= envelope[static_cast<std::size_t>(b - 1)]) &&
               (b == kBins - 1 || e > envelope[static_cast<std::size_t>(b + 1)]);
    };
    auto strongest = [&](double from, double to, bool lifted) {
        int best = -1;
        double bestValue = 0;
        for (int b = 0; b < kBins; ++b) {
            const double f = frequency(b);
            if (f < from || f > to || !isPeak(b)) continue;
            const double v = envelope[static_cast<std::size_t>(b)] * (lifted ? (f / 1000) * (f / 1000) : 1.0);
            if (v > bestValue) {
                best = b;
                bestValue = v;
            }
        }
        return best;
    };
    const int first = strongest(kLowest, kFirstTop, false);
    if (first < 0) return out;
    const double f1 = frequency(first);
    const int second = strongest(f1 + kMinSeparation, frequency(kBins - 1), true);
    const double f2 = second < 0 ? f1 + kMinSeparation : frequency(second);

    std::array<double, 5> score{};
    double total = 0;
    for (std::size_t v = 0; v < kVowels.size(); ++v) {
        const double d1 = std::log(f1 / kVowels[v].first), d2 = std::log(f2 / kVowels[v].second);
        score[v] = std::exp(-(d1 * d1 + d2 * d2) / (kSpread * kSpread));
        total += score[v];
    }
    if (!(total > 0)) return out;
    for (std::size_t v = 0; v < score.size(); ++v) out.visemes[v] = out.level * static_cast<float>(score[v] / total);
    return out;
}

AudioSource* LipSyncMorphTarget::source() const {
    if (AudioSource* s = source_.get()) return s;
    return sceneObject().getComponent<AudioSource>();
}

void LipSyncMorphTarget::process(AudioSystem* audio, float dt) {
    if (!isActiveAndEnabled()) return;
    // What the voices play in this frame, mixed.
    const std::size_t n = static_cast<std::size_t>(std::lround(std::max(dt, 0.0f) * AudioClip::kSampleRate));
    VoiceShape shape;
    if (AudioSource* s = source(); s && audio && n > 0) {
        std::vector<float> window(n, 0.0f);
        bool any = false;
        for (const AudioSystem::SourceVoice& v : audio->voicesOf(*s)) {
            if (!v.clip || v.clip->sampleCount() == 0 || v.gain <= 0) continue;
            const auto& data = v.clip->samples();
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t at = v.playhead + i;
                if (at >= data.size()) {
                    if (!v.loop) break;
                    at %= data.size();
                }
                window[i] += data[at] * v.gain;
                any = true;
            }
        }
        if (any) shape = analyseVoice(window.data(), n, AudioClip::kSampleRate);
    }
    for (std::size_t v = 0; v < weights_.size(); ++v) {
        const float target = shape.visemes[v] * 100;
        const float tau = target > weights_[v] ? attackSeconds : releaseSeconds;
        const float k = tau > 0 ? 1 - std::exp(-dt / tau) : 1.0f;
        weights_[v] += (target - weights_[v]) * k;
        if (weights_[v] < 0.5f) weights_[v] = 0;  // shut: nothing left to see
    }
    if (SkinnedMeshRenderer* r = renderer_.get())
        for (std::size_t v = 0; v < weights_.size(); ++v)
            if (visemeToBlendTargets[v] >= 0) r->setBlendShapeWeight(visemeToBlendTargets[v], weights_[v]);
}

LipSyncMorphTarget* LipSyncMorphTarget::findFirst(const Engine& engine) {
    LipSyncMorphTarget* found = nullptr;
    engine.forEachObject(
        [&](SceneObject* o) {
            if (!found && !o->pendingDestroy()) found = o->getComponent<LipSyncMorphTarget>();
        },
        false);
    return found;
}

void LipSyncMorphTarget::onEnable() {
    if (auto* s = engine().system<AvatarSystem>()) s->add(this);
}

void LipSyncMorphTarget::onDisable() {
    if (auto* s = engine().system<AvatarSystem>()) s->remove(this);
}

void LipSyncMorphTarget::onDestroy() {
    onDisable();
}

}  // namespace platform
