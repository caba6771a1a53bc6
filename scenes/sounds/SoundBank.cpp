#include "scenes/sounds/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace scenes {

namespace {

using platform::AudioClip;
using Samples = std::vector<float>;

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTau = 6.28318530717958647692;

std::size_t toSamples(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kRate));
}

// splitmix64, seeded from the clip's name: the same noise in every run, different per clip.
class Rng {
public:
    explicit Rng(std::string_view seedName) {
        state_ = 1469598103934665603ull;
        for (char c : seedName) state_ = (state_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double bipolar() { return static_cast<double>(next() >> 11) / 4503599627370496.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * (bipolar() + 1.0) * 0.5; }

private:
    std::uint64_t state_;
};

// Note envelope: linear attack, exponential decay towards the sustain level, and a linear
// release that reaches zero exactly at the note's end, so notes never click.
struct Env {
    double attack = 0.002;
    double decay = 0.1;  // time constant of the fall from 1 to `sustain`
    double sustain = 0.0;
    double release = 0.01;

    double at(double u, double length) const {
        if (u < 0 || u >= length) return 0.0;
        double a = u < attack ? u / attack : sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
        const double left = length - u;
        if (left < release) a *= left / release;
        return a;
    }
};

enum class Wave { Sine, Square, Triangle, Saw };

// Smooths the jumps of squares and saws over one sample (polyBLEP), so high notes do not
// fold back into harsh tones below them.
double blep(double p, double dt) {
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1.0;
    }
    if (p > 1.0 - dt) {
        p = (p - 1.0) / dt;
        return p * p + p + p + 1.0;
    }
    return 0.0;
}

// `dt`: the phase step of one sample.
double waveAt(Wave w, double phase, double duty, double dt) {
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(kTau * p);
    case Wave::Square: {
        const double q = p + 1.0 - duty;
        return (p < duty ? 1.0 : -1.0) + blep(p, dt) - blep(q - std::floor(q), dt);
    }
    case Wave::Triangle:
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Saw:
        return 2.0 * p - 1.0 - blep(p, dt);
    }
    return 0.0;
}

struct Tone {
    Wave wave = Wave::Sine;
    double from = 440;  // Hz at the start
    double to = 0;      // Hz at the end (0: no glide); the glide is exponential
    double duty = 0.5;  // squares only
    double amp = 1;
    double vibrato = 0;  // depth as a fraction of the pitch, after the first 0.15 s
    Env env;
};

void addTone(Samples& out, double start, double length, const Tone& t) {
    const std::size_t first = toSamples(start);
    const std::size_t n = toSamples(length);
    const double to = t.to > 0 ? t.to : t.from;
    // Most notes hold their pitch: no glide to compute (pow(1, x) is 1, the same samples).
    const bool glide = to != t.from;
    double phase = 0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double u = static_cast<double>(i) / kRate;
        double f = glide ? t.from * std::pow(to / t.from, u / length) : t.from;
        if (t.vibrato > 0 && u > 0.15) f *= 1.0 + t.vibrato * std::sin(kTau * 5.5 * (u - 0.15));
        out[first + i] += static_cast<float>(t.amp * t.env.at(u, length) * waveAt(t.wave, phase, t.duty, f / kRate));
        phase += f / kRate;
    }
}

// Zavalishin's state-variable filter: stable at any cutoff, so sweeps are safe.
class Svf {
public:
    enum class Mode { Low, Band, High };
    Svf(Mode mode, double q) : mode_(mode), k_(1.0 / std::max(q, 0.1)) {}
    double process(double x, double cutoff) {
        // A fixed cutoff keeps its coefficient: one tan per cutoff, not per sample.
        if (cutoff != cutoff_) {
            cutoff_ = cutoff;
            g_ = std::tan(kTau * 0.5 * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate);
        }
        const double g = g_;
        const double a1 = 1.0 / (1.0 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode_) {
        case Mode::Low:
            return v2;
        case Mode::Band:
            return v1;
        case Mode::High:
            return x - k_ * v1 - v2;
        }
        return v2;
    }

private:
    Mode mode_;
    double k_;
    double ic1_ = 0, ic2_ = 0;
    double cutoff_ = -1, g_ = 0;
};

struct Noise {
    Svf::Mode mode = Svf::Mode::Low;
    double from = 1000;  // cutoff at the start, Hz
    double to = 0;       // cutoff at the end (0: fixed); exponential sweep
    double q = 0.7;
    double amp = 1;
    Env env;
};

void addNoise(Samples& out, Rng& rng, double start, double length, const Noise& nz) {
    const std::size_t first = toSamples(start);
    const std::size_t n = toSamples(length);
    const double to = nz.to > 0 ? nz.to : nz.from;
    const bool sweep = to != nz.from;
    Svf filter(nz.mode, nz.q);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double u = static_cast<double>(i) / kRate;
        const double cutoff = sweep ? nz.from * std::pow(to / nz.from, u / length) : nz.from;
        const double y = filter.process(rng.bipolar(), cutoff);
        out[first + i] += static_cast<float>(nz.amp * nz.env.at(u, length) * y);
    }
}

// Little bursts of band-passed noise at random moments, thinning out: debris and crackle.
void addGrains(Samples& out, Rng& rng, double start, double length, int count, double lo, double hi, double amp) {
    for (int i = 0; i < count; ++i) {
        const double r = (rng.bipolar() + 1) * 0.5;
        const double at = start + length * r * r;  // denser early
        const double len = rng.range(0.006, 0.03);
        const double fade = 1.0 - (at - start) / length;
        Noise g{Svf::Mode::Band, rng.range(lo, hi), 0, 3, amp * (0.4 + 0.6 * fade), Env{0.0005, len / 3, 0, 0.002}};
        addNoise(out, rng, at, len, g);
    }
}

// Makes a finished clip: no offset, short fades at both ends, scaled to the wanted peak.
Samples finish(Samples s, double peak, double fadeIn, double fadeOut) {
    if (s.empty()) return s;
    double mean = 0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (float& v : s) v = static_cast<float>(v - mean);
    const std::size_t in = std::min(toSamples(fadeIn), s.size());
    const std::size_t out = std::min(toSamples(fadeOut), s.size());
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(in));
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(out));
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0) {
        const auto g = static_cast<float>(peak / top);
        for (float& v : s) v *= g;
    }
    return s;
}

Samples effect(Samples s, double peak) {
    return finish(std::move(s), peak, 0.002, 0.015);
}

Samples blank(double seconds) {
    return Samples(toSamples(seconds), 0.0f);
}

// ---- effects ------------------------------------------------------------------------------

// The pitcher's throw: a rising swish of air.
Samples makeThrow(Rng& rng) {
    Samples s = blank(0.4);
    addNoise(s, rng, 0, 0.4, {Svf::Mode::Band, 400, 2600, 2.0, 1.0, Env{0.12, 0.1, 0, 0.02}});
    addNoise(s, rng, 0.02, 0.3, {Svf::Mode::Band, 1200, 5000, 4.0, 0.4, Env{0.08, 0.08, 0, 0.02}});
    return effect(std::move(s), 0.7);
}

// The robot's throw: a servo whine, a clank and the swish.
Samples makeThrowRobot(Rng& rng) {
    Samples s = blank(0.55);
    addTone(s, 0, 0.35, {Wave::Square, 110, 330, 0.3, 0.25, 0, Env{0.01, 0.2, 0.4, 0.05}});
    for (double f : {1250.0, 1870.0, 2610.0})
        addTone(s, 0.28, 0.2, {Wave::Sine, f, 0, 0.5, 0.3, 0, Env{0.0005, 0.04, 0, 0.02}});
    addNoise(s, rng, 0.25, 0.3, {Svf::Mode::Band, 600, 3000, 2.0, 0.8, Env{0.08, 0.08, 0, 0.02}});
    return effect(std::move(s), 0.75);
}

// The bat meeting the ball: a sharp crack with a short wooden ring under it.
Samples makeBatHit(Rng& rng) {
    Samples s = blank(0.35);
    addNoise(s, rng, 0, 0.12, {Svf::Mode::High, 1500, 0, 0.7, 1.0, Env{0.0005, 0.015, 0, 0.01}});
    addTone(s, 0, 0.25, {Wave::Sine, 1650, 1500, 0.5, 0.5, 0, Env{0.0005, 0.04, 0, 0.02}});
    addTone(s, 0, 0.2, {Wave::Sine, 2480, 0, 0.5, 0.25, 0, Env{0.0005, 0.03, 0, 0.02}});
    addTone(s, 0, 0.2, {Wave::Sine, 160, 80, 0.5, 0.6, 0, Env{0.001, 0.05, 0, 0.02}});
    return effect(std::move(s), 0.85);
}

// The home run's extra sound: a bright metallic ring and a rising chime.
Samples makeHomerunHit(Rng& rng) {
    Samples s = blank(1.2);
    addNoise(s, rng, 0, 0.08, {Svf::Mode::High, 3000, 0, 0.7, 0.6, Env{0.0005, 0.01, 0, 0.01}});
    for (double f : {2093.0, 3140.0, 4190.0})
        addTone(s, 0, 1.1, {Wave::Sine, f, 0, 0.5, 0.25, 0.003, Env{0.001, 0.35, 0, 0.2}});
    const double chime[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        addTone(s, 0.1 + 0.11 * i, 0.5, {Wave::Triangle, chime[i], 0, 0.5, 0.3, 0, Env{0.002, 0.15, 0, 0.1}});
    return effect(std::move(s), 0.8);
}

// The batter's shout, "Ha!": a voiced buzz through the formants of an open vowel.
Samples makeShout(Rng& rng) {
    const double len = 0.5;
    Samples voice = blank(len);
    addTone(voice, 0, len, {Wave::Saw, 340, 250, 0.5, 1.0, 0.01, Env{0.03, 0.3, 0.5, 0.15}});
    Samples breath = blank(len);
    addNoise(breath, rng, 0, 0.12, {Svf::Mode::High, 1500, 0, 0.7, 0.25, Env{0.01, 0.05, 0, 0.03}});
    Svf f1(Svf::Mode::Band, 5), f2(Svf::Mode::Band, 6), f3(Svf::Mode::Band, 8);
    Samples s = blank(len);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = voice[i];
        s[i] =
            static_cast<float>(f1.process(x, 800) + 0.6 * f2.process(x, 1200) + 0.3 * f3.process(x, 2800) + breath[i]);
    }
    return effect(std::move(s), 0.7);
}

// The heroine's voice singing one vowel: a voiced buzz through the vowel's first two
// resonances (and a little of the third, which every vowel has about 2800 Hz).
template <int F1, int F2>
Samples makeVowel(Rng&) {
    const double len = 0.8;
    Samples voice = blank(len);
    addTone(voice, 0, len, {Wave::Saw, 220, 0, 0.5, 1.0, 0.012, Env{0.06, 0.3, 0.8, 0.12}});
    Svf f1(Svf::Mode::Band, 5), f2(Svf::Mode::Band, 6), f3(Svf::Mode::Band, 8);
    Samples s = blank(len);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = voice[i];
        s[i] = static_cast<float>(f1.process(x, F1) + 0.7 * f2.process(x, F2) + 0.2 * f3.process(x, 2800));
    }
    return effect(std::move(s), 0.6);
}

// The keyboard swing: a quick falling whoosh.
Samples makeSwing(Rng& rng) {
    Samples s = blank(0.3);
    addNoise(s, rng, 0, 0.3, {Svf::Mode::Band, 2200, 500, 3.0, 1.0, Env{0.06, 0.08, 0, 0.05}});
    return effect(std::move(s), 0.6);
}

// The ball landing: a heavy thud.
Samples makeLanding(Rng& rng) {
    Samples s = blank(0.8);
    addTone(s, 0, 0.7, {Wave::Sine, 110, 38, 0.5, 1.0, 0, Env{0.002, 0.22, 0, 0.1}});
    addNoise(s, rng, 0, 0.5, {Svf::Mode::Low, 900, 150, 0.8, 0.9, Env{0.001, 0.12, 0, 0.1}});
    addGrains(s, rng, 0.02, 0.5, 14, 400, 1800, 0.4);
    return effect(std::move(s), 0.85);
}

// A building crushed: a crunch and falling rubble.
Samples makeCrush(Rng& rng) {
    Samples s = blank(1.1);
    addNoise(s, rng, 0, 1.05, {Svf::Mode::Low, 1600, 250, 0.8, 1.0, Env{0.003, 0.35, 0, 0.2}});
    addTone(s, 0, 0.4, {Wave::Sine, 90, 45, 0.5, 0.6, 0, Env{0.002, 0.12, 0, 0.1}});
    addGrains(s, rng, 0.03, 0.95, 45, 500, 3000, 0.7);
    return effect(std::move(s), 0.85);
}

// An explosion: a boom with a low body and crackle.
Samples makeExplosion(Rng& rng) {
    Samples s = blank(1.6);
    addNoise(s, rng, 0, 1.55, {Svf::Mode::Low, 2500, 180, 0.7, 1.0, Env{0.004, 0.45, 0, 0.3}});
    addTone(s, 0, 1.0, {Wave::Sine, 70, 30, 0.5, 0.7, 0, Env{0.004, 0.35, 0, 0.2}});
    addGrains(s, rng, 0.05, 1.2, 30, 800, 4000, 0.35);
    return effect(std::move(s), 0.88);
}

// The final blast: two booms close together and a long rumble.
Samples makeBigExplosion(Rng& rng) {
    Samples s = blank(2.8);
    addNoise(s, rng, 0, 2.75, {Svf::Mode::Low, 1800, 110, 0.7, 1.0, Env{0.005, 0.9, 0, 0.6}});
    addNoise(s, rng, 0.12, 2.2, {Svf::Mode::Low, 1200, 90, 0.9, 0.8, Env{0.005, 0.7, 0, 0.5}});
    addTone(s, 0, 2.0, {Wave::Sine, 55, 24, 0.5, 0.8, 0, Env{0.005, 0.8, 0, 0.5}});
    addGrains(s, rng, 0.1, 2.2, 60, 600, 3500, 0.3);
    return effect(std::move(s), 0.88);
}

// Fireworks: a whistle up, a pop and the crackle of the sparks.
Samples makeFireworks(Rng& rng) {
    Samples s = blank(1.4);
    addTone(s, 0, 0.45, {Wave::Sine, 900, 2300, 0.5, 0.18, 0, Env{0.05, 1.0, 1.0, 0.05}});
    addNoise(s, rng, 0.45, 0.3, {Svf::Mode::Band, 2500, 800, 1.0, 1.0, Env{0.001, 0.05, 0, 0.05}});
    addTone(s, 0.45, 0.35, {Wave::Sine, 200, 70, 0.5, 0.7, 0, Env{0.001, 0.1, 0, 0.05}});
    addGrains(s, rng, 0.55, 0.8, 50, 2000, 7000, 0.5);
    return effect(std::move(s), 0.75);
}

// The ball camera taking over: a rising swoosh with a blip on top.
Samples makeCameraStart(Rng& rng) {
    Samples s = blank(0.6);
    addNoise(s, rng, 0, 0.55, {Svf::Mode::Band, 300, 4000, 2.0, 1.0, Env{0.25, 0.1, 0, 0.05}});
    addTone(s, 0.3, 0.25, {Wave::Triangle, 880, 1760, 0.5, 0.35, 0, Env{0.005, 0.08, 0, 0.05}});
    return effect(std::move(s), 0.6);
}

// A screen tap: a short soft blip.
Samples makeTap(Rng&) {
    Samples s = blank(0.09);
    addTone(s, 0, 0.09, {Wave::Sine, 1400, 1000, 0.5, 1.0, 0, Env{0.001, 0.025, 0, 0.01}});
    addTone(s, 0, 0.06, {Wave::Triangle, 2800, 0, 0.5, 0.2, 0, Env{0.001, 0.01, 0, 0.01}});
    return effect(std::move(s), 0.5);
}

// A result line revealed: a two-note ding.
Samples makeReveal(Rng&) {
    Samples s = blank(0.45);
    addTone(s, 0, 0.2, {Wave::Square, 1046.5, 0, 0.25, 0.35, 0, Env{0.002, 0.06, 0, 0.03}});
    addTone(s, 0.08, 0.37, {Wave::Sine, 1568.0, 0, 0.5, 0.6, 0, Env{0.002, 0.12, 0, 0.1}});
    addTone(s, 0.08, 0.37, {Wave::Sine, 3136.0, 0, 0.5, 0.15, 0, Env{0.002, 0.06, 0, 0.1}});
    return effect(std::move(s), 0.6);
}

// A crowd cheering: many voices of band-passed noise swelling at their own pace.
Samples makeCheer(Rng& rng) {
    const double len = 2.2;
    Samples s = blank(len);
    for (int v = 0; v < 12; ++v) {
        Samples voice = blank(len);
        const double start = rng.range(0, 0.25);
        addNoise(voice, rng, start, len - start,
                 {Svf::Mode::Band, rng.range(500, 1500), rng.range(400, 1800), 4.0, 1.0, Env{0.3, 0.8, 0.5, 0.6}});
        const double rate = rng.range(2.5, 6), offset = rng.range(0, 1);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double u = static_cast<double>(i) / kRate;
            s[i] += static_cast<float>(voice[i] * (0.6 + 0.4 * std::sin(kTau * (rate * u + offset))));
        }
    }
    // Voices heard from the stands: the hiss on top goes.
    Svf distance(Svf::Mode::Low, 0.7);
    for (float& v : s) v = static_cast<float>(distance.process(v, 3500));
    return effect(std::move(s), 0.7);
}

// A zombie hit by the bat: a bonk and a squelch.
Samples makeZombieHit(Rng& rng) {
    Samples s = blank(0.45);
    addTone(s, 0, 0.25, {Wave::Sine, 320, 90, 0.5, 1.0, 0, Env{0.001, 0.07, 0, 0.05}});
    addNoise(s, rng, 0.01, 0.35, {Svf::Mode::Band, 900, 250, 2.5, 1.2, Env{0.005, 0.1, 0, 0.08}});
    return effect(std::move(s), 0.8);
}

// ---- music --------------------------------------------------------------------------------

// One voice of a tune as text: one token per sixteenth step. A note name ("C5", "F#3")
// starts a note, "-" holds the note before it, "." is a rest.
struct Part {
    Tone sound;
    const char* notes;
};

// Drum lines: one token per sixteenth step, "x" hits, "." rests.
struct Drums {
    const char* kick = "";
    const char* snare = "";
    const char* hat = "";
};

struct Song {
    double bpm;
    int bars;
    std::vector<Part> parts;
    Drums drums;  // one bar, repeated
};

std::vector<std::string> tokens(const char* text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// "A4" is 440 Hz; 0 for anything that is not a note name.
double noteHz(const std::string& name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semi = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    }
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return 0;
    const int midi = 12 * (name[i] - '0' + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addKick(Samples& s, double at) {
    addTone(s, at, 0.18, {Wave::Sine, 150, 42, 0.5, 0.55, 0, Env{0.001, 0.06, 0, 0.03}});
}

void addSnare(Samples& s, Rng& rng, double at) {
    addNoise(s, rng, at, 0.15, {Svf::Mode::Band, 1900, 0, 0.8, 0.5, Env{0.001, 0.05, 0, 0.03}});
    addTone(s, at, 0.1, {Wave::Triangle, 190, 160, 0.5, 0.25, 0, Env{0.001, 0.035, 0, 0.02}});
}

void addHat(Samples& s, Rng& rng, double at) {
    addNoise(s, rng, at, 0.04, {Svf::Mode::High, 7000, 0, 0.7, 0.25, Env{0.0005, 0.012, 0, 0.01}});
}

Samples renderSong(Rng& rng, const Song& song) {
    const double step = 60.0 / song.bpm / 4.0;
    const int steps = song.bars * 16;
    const double length = step * steps;
    Samples s = blank(length);
    for (const Part& part : song.parts) {
        const std::vector<std::string> t = tokens(part.notes);
        for (std::size_t i = 0; i < t.size() && static_cast<int>(i) < steps; ++i) {
            const double hz = noteHz(t[i]);
            if (hz <= 0) continue;
            std::size_t end = i + 1;
            while (end < t.size() && t[end] == "-") ++end;
            Tone tone = part.sound;
            tone.from = hz;
            tone.to = 0;
            addTone(s, step * static_cast<double>(i), step * static_cast<double>(end - i), tone);
        }
    }
    const std::vector<std::string> kick = tokens(song.drums.kick), snare = tokens(song.drums.snare),
                                   hat = tokens(song.drums.hat);
    for (int i = 0; i < steps; ++i) {
        const auto k = static_cast<std::size_t>(i % 16);
        const double at = step * i;
        if (k < kick.size() && kick[k] == "x") addKick(s, at);
        if (k < snare.size() && snare[k] == "x") addSnare(s, rng, at);
        if (k < hat.size() && hat[k] == "x") addHat(s, rng, at);
    }
    // Fades of a few milliseconds: the ends meet at silence, the loop keeps its beat.
    return finish(std::move(s), 0.6, 0.002, 0.005);
}

// Voices of the tunes.
Tone lead(double amp = 0.2, double duty = 0.25) {
    return {Wave::Square, 440, 0, duty, amp, 0.004, Env{0.003, 0.15, 0.6, 0.02}};
}
Tone arp(double amp = 0.08) {
    return {Wave::Square, 440, 0, 0.125, amp, 0, Env{0.002, 0.06, 0.3, 0.015}};
}
Tone bass(double amp = 0.32) {
    return {Wave::Triangle, 110, 0, 0.5, amp, 0, Env{0.003, 0.2, 0.7, 0.015}};
}

const Drums kRock{"x . . . . . . . x . x . . . . .", ". . . . x . . . . . . . x . . .",
                  "x . x . x . x . x . x . x . x ."};

// The numbered stages: driving, A minor (Am F C G).
Samples makeBgmStage(Rng& rng) {
    return renderSong(rng, {140,
                            4,
                            {{bass(),
                              "A2 - A3 - A2 - A3 - A2 - A3 - A2 - A3 - "
                              "F2 - F3 - F2 - F3 - F2 - F3 - F2 - F3 - "
                              "C3 - C4 - C3 - C4 - C3 - C4 - C3 - C4 - "
                              "G2 - G3 - G2 - G3 - G2 - G3 - B2 - D3 -"},
                             {lead(),
                              "E5 - - - A5 - - - C6 - B5 - A5 - E5 - "
                              "F5 - - - A5 - - - C6 - - - A5 - - - "
                              "G5 - - - E5 - G5 - C6 - - - B5 - A5 - "
                              "B5 - - - - - G5 - D6 - - - B5 - - -"}},
                            kRock});
}

// Home, stage select, costume room, ranking: relaxed, F major (F Dm Bb C).
Samples makeBgmMenu(Rng& rng) {
    return renderSong(rng, {112,
                            4,
                            {{bass(),
                              "F2 - - - C3 - - - F2 - - - C3 - - - "
                              "D2 - - - A2 - - - D2 - - - A2 - - - "
                              "A#2 - - - F2 - - - A#2 - - - F2 - - - "
                              "C3 - - - G2 - - - C3 - - - E3 - - -"},
                             {lead(0.18, 0.5),
                              "A4 - C5 - F5 - - - E5 - C5 - A4 - - - "
                              "D5 - - - F5 - A5 - G5 - F5 - D5 - - - "
                              "D5 - F5 - A#5 - - - A5 - F5 - D5 - C5 - "
                              "E5 - - - G5 - - - C5 - - - - - . ."}},
                            {"x . . . . . . . x . . . . . . .", ". . . . x . . . . . . . x . . .",
                             ". . x . . . x . . . x . . . x ."}});
}

// Logo and title: bright, G major (G D Em C).
Samples makeBgmTitle(Rng& rng) {
    return renderSong(rng, {128,
                            4,
                            {{bass(),
                              "G2 - D3 - G3 - D3 - G2 - D3 - G3 - D3 - "
                              "D2 - A2 - D3 - A2 - D2 - A2 - D3 - A2 - "
                              "E2 - B2 - E3 - B2 - E2 - B2 - E3 - B2 - "
                              "C3 - G3 - C4 - G3 - D3 - A3 - D4 - A3 -"},
                             {lead(),
                              "D5 - G5 - B5 - - - A5 - G5 - D5 - - - "
                              "F#5 - A5 - D6 - - - C6 - B5 - A5 - - - "
                              "G5 - - - E5 - G5 - B5 - - - A5 - G5 - "
                              "E5 - G5 - C6 - - - D6 - - - - - - -"},
                             {arp(),
                              "G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4 "
                              "F#4 A4 D5 A4 F#4 A4 D5 A4 F#4 A4 D5 A4 F#4 A4 D5 A4 "
                              "E4 G4 B4 G4 E4 G4 B4 G4 E4 G4 B4 G4 E4 G4 B4 G4 "
                              "E4 G4 C5 G4 E4 G4 C5 G4 F#4 A4 D5 A4 F#4 A4 D5 A4"}},
                            {"x . . . x . . . x . . . x . . .", ". . . . x . . . . . . . x . x .",
                             "x . x . x . x . x . x . x . x ."}});
}

// The seventh and the extra stage: tense, D minor (Dm Dm Bb A).
Samples makeBgmBoss(Rng& rng) {
    return renderSong(rng, {150,
                            4,
                            {{bass(),
                              "D2 - D3 - D2 - D3 - D2 - D3 - D2 - D3 - "
                              "D2 - D3 - D2 - D3 - D2 - D3 - D2 - D3 - "
                              "A#1 - A#2 - A#1 - A#2 - A#1 - A#2 - A#1 - A#2 - "
                              "A1 - A2 - A1 - A2 - A1 - A2 - C#3 - E3 -"},
                             {lead(0.2, 0.5),
                              "D5 - - - F5 - - - A5 - G5 - F5 - E5 - "
                              "D5 - - - A4 - - - D5 - E5 - F5 - - - "
                              "F5 - - - D5 - F5 - A#5 - - - A5 - G5 - "
                              "A5 - - - - - - - C#6 - - - E6 - - -"}},
                            {"x . . x x . . . x . . x x . . .", ". . . . x . . . . . . . x . . x",
                             "x . x x x . x x x . x x x . x x"}});
}

// The result screen: triumphant, C major (C F G C).
Samples makeBgmResult(Rng& rng) {
    return renderSong(rng, {120,
                            4,
                            {{bass(),
                              "C3 - - - G2 - - - C3 - - - G2 - - - "
                              "F2 - - - C3 - - - F2 - - - C3 - - - "
                              "G2 - - - D3 - - - G2 - - - B2 - - - "
                              "C3 - - - G2 - - - C3 - - - - - - -"},
                             {lead(),
                              "C5 - E5 - G5 - - - E5 - G5 - C6 - - - "
                              "A5 - - - F5 - A5 - C6 - - - A5 - - - "
                              "B5 - - - G5 - B5 - D6 - - - B5 - G5 - "
                              "C6 - - - - - - - G5 - E5 - C5 - - -"}},
                            {"x . . . . . x . x . . . . . . .", ". . . . x . . . . . . . x . . .",
                             "x . x . x . x . x . x . x . x ."}});
}

// The profile pages: gentle, A major (A F#m D E).
Samples makeBgmProfile(Rng& rng) {
    return renderSong(rng, {96,
                            4,
                            {{bass(0.28),
                              "A2 - - - E3 - - - A2 - - - E3 - - - "
                              "F#2 - - - C#3 - - - F#2 - - - C#3 - - - "
                              "D2 - - - A2 - - - D2 - - - A2 - - - "
                              "E2 - - - B2 - - - E2 - - - G#2 - - -"},
                             {lead(0.16, 0.5),
                              "C#5 - - - E5 - - - A5 - - - G#5 - E5 - "
                              "F#5 - - - - - C#5 - E5 - - - C#5 - - - "
                              "D5 - F#5 - A5 - - - F#5 - - - D5 - - - "
                              "E5 - - - G#5 - - - B5 - - - - - - -"}},
                            {"x . . . . . . . x . . . . . . .", ". . . . . . . . x . . . . . . .",
                             ". . x . . . x . . . x . . . x ."}});
}

// The ending and credits: slow and warm, F major (F Am Bb C).
Samples makeBgmEnding(Rng& rng) {
    return renderSong(rng, {88,
                            4,
                            {{bass(0.3),
                              "F2 - - - - - - - C3 - - - - - - - "
                              "A2 - - - - - - - E3 - - - - - - - "
                              "A#2 - - - - - - - F3 - - - - - - - "
                              "C3 - - - - - - - G2 - - - - - - -"},
                             {arp(0.07),
                              "F4 - A4 - C5 - A4 - F4 - A4 - C5 - A4 - "
                              "A4 - C5 - E5 - C5 - A4 - C5 - E5 - C5 - "
                              "A#4 - D5 - F5 - D5 - A#4 - D5 - F5 - D5 - "
                              "C5 - E5 - G5 - E5 - C5 - E5 - G5 - E5 -"},
                             {lead(0.17, 0.5),
                              "A5 - - - - - - - G5 - - - F5 - - - "
                              "E5 - - - - - - - C5 - - - E5 - - - "
                              "F5 - - - - - - - D5 - - - F5 - - - "
                              "G5 - - - - - - - - - - - E5 - - -"}},
                            {"x . . . . . . . x . . . . . . .", "", ". . . . x . . . . . . . x . . ."}});
}

struct Entry {
    const char* name;
    Samples (*make)(Rng&);
    bool music;
};

const Entry kEntries[] = {
    {"throw", makeThrow, false},
    {"throwRobot", makeThrowRobot, false},
    {"batHit", makeBatHit, false},
    {"homerunHit", makeHomerunHit, false},
    {"shout", makeShout, false},
    {"swing", makeSwing, false},
    {"landing", makeLanding, false},
    {"crush", makeCrush, false},
    {"explosion", makeExplosion, false},
    {"bigExplosion", makeBigExplosion, false},
    {"fireworks", makeFireworks, false},
    {"cameraStart", makeCameraStart, false},
    {"tap", makeTap, false},
    {"reveal", makeReveal, false},
    {"cheer", makeCheer, false},
    {"zombieHit", makeZombieHit, false},
    {"voiceA", makeVowel<800, 1200>, false},
    {"voiceI", makeVowel<300, 2300>, false},
    {"voiceU", makeVowel<300, 1200>, false},
    {"voiceE", makeVowel<500, 1900>, false},
    {"voiceO", makeVowel<500, 800>, false},
    {"bgmTitle", makeBgmTitle, true},
    {"bgmMenu", makeBgmMenu, true},
    {"bgmStage", makeBgmStage, true},
    {"bgmBoss", makeBgmBoss, true},
    {"bgmResult", makeBgmResult, true},
    {"bgmProfile", makeBgmProfile, true},
    {"bgmEnding", makeBgmEnding, true},
};

const Entry* find(std::string_view name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

std::atomic<std::size_t> gBuilds{0};

// The clips made so far, for the process. Scene builders run on the main thread, but a tool or
// test may ask for clips elsewhere.
struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string_view, std::shared_ptr<AudioClip>> clips;
    // (bank name, name heard) -> the copy under that name.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<AudioClip>> renamed;

    static Cache& get() {
        static Cache cache;
        return cache;
    }
    // With `mutex` held.
    const std::shared_ptr<AudioClip>& clip(const Entry& e) {
        std::shared_ptr<AudioClip>& slot = clips[e.name];
        if (!slot) slot = SoundBank::build(e.name);
        return slot;
    }
};

}  // namespace

std::shared_ptr<AudioClip> SoundBank::build(std::string_view name) {
    const Entry* e = find(name);
    if (!e) return nullptr;
    ++gBuilds;
    Rng rng(e->name);
    return AudioClip::fromSamples(e->name, e->make(rng));
}

std::shared_ptr<AudioClip> SoundBank::clip(std::string_view name) {
    const Entry* e = find(name);
    if (!e) return nullptr;
    Cache& cache = Cache::get();
    const std::lock_guard lock(cache.mutex);
    return cache.clip(*e);
}

std::shared_ptr<AudioClip> SoundBank::clip(std::string_view name, std::string_view heardAs) {
    if (heardAs == name) return clip(name);
    const Entry* e = find(name);
    if (!e || heardAs.empty()) return nullptr;
    Cache& cache = Cache::get();
    const std::lock_guard lock(cache.mutex);
    std::shared_ptr<AudioClip>& slot = cache.renamed[{std::string(e->name), std::string(heardAs)}];
    if (!slot) slot = AudioClip::fromSamples(std::string(heardAs), cache.clip(*e)->samples());
    return slot;
}

std::size_t SoundBank::builds() {
    return gBuilds;
}

std::vector<std::string> SoundBank::names() {
    std::vector<std::string> out;
    for (const Entry& e : kEntries) out.emplace_back(e.name);
    return out;
}

bool SoundBank::isMusic(std::string_view name) {
    const Entry* e = find(name);
    return e && e->music;
}

}  // namespace scenes
