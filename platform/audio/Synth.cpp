/*
 * Renders described effects and songs into one channel of float samples. A buffer of the final
 * length is allocated first, layers and notes are added into it in order, and finish then centres,
 * fades and scales the result. Layer order matters twice: a whole-sound filter changes only what
 * was added before it, and all random layers of a sound draw from one generator, so adding,
 * removing or moving one changes the noise of those after it.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace platform::synth {

namespace {

using Samples = std::vector<float>;

constexpr double kTau = 6.28318530717958647692;

// splitmix64, seeded from the sound's name: the same noise in every run, different per sound.
class Rng {
public:
    explicit Rng(std::string_view seedName) {
        state_ = 1469598103934665603ull;
        // The cast keeps the seed the same on platforms where char is signed and where it is not.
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

// Smooths the jumps of squares and saws over one sample (polyBLEP), so high notes do not
// fold back into harsh tones below them.
double blep(double p, double dt) {
    // Just after the jump the correction runs from -1 up to 0. At p = 0 a saw is -1 - (-1) = 0,
    // the middle of its jump.
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1.0;
    }
    // Just before the jump it runs from 0 up to 1, meeting the other half at the middle.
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
        // The square also jumps down at p = duty, so q is the phase measured from that edge: with
        // duty 0.25, p = 0.25 gives q = 1, which wraps to 0.
        const double q = p + 1.0 - duty;
        return (p < duty ? 1.0 : -1.0) + blep(p, dt) - blep(q - std::floor(q), dt);
    }
    // Rises from -1 to 1 at half the cycle and falls back; it has no jump, so it needs no
    // correction.
    case Wave::Triangle:
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Saw:
        return 2.0 * p - 1.0 - blep(p, dt);
    }
    return 0.0;
}

void addTone(Samples& out, double start, double length, const Tone& t) {
    const std::size_t first = samplesFor(start);
    const std::size_t n = samplesFor(length);
    // A target of 0 or less means no glide.
    const double to = t.to > 0 ? t.to : t.from;
    // Most notes hold their pitch: no glide to compute (pow(1, x) is 1, the same samples).
    const bool glide = to != t.from;
    double phase = 0;
    // A tone that runs past the end of the buffer is cut off there.
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double u = static_cast<double>(i) / kRate;
        // The glide is even in pitch, not in hertz: from 880 to 220, the halfway point is 440.
        double f = glide ? t.from * std::pow(to / t.from, u / length) : t.from;
        // Vibrato waits 0.15 s and starts at the sine's zero, so the pitch does not jump when it
        // sets in.
        if (t.vibrato > 0 && u > 0.15) f *= 1.0 + t.vibrato * std::sin(kTau * 5.5 * (u - 0.15));
        out[first + i] += static_cast<float>(t.amp * t.env.at(u, length) * waveAt(t.wave, phase, t.duty, f / kRate));
        // The phase is summed step by step; computing it as f * u would break the waveform
        // whenever f changes.
        phase += f / kRate;
    }
}

// Zavalishin's state-variable filter: stable at any cutoff, so sweeps are safe.
class Svf {
public:
    // k_ is the damping, the inverse of q; the floor of 0.1 on q caps it at 10 and rules out a
    // division by zero.
    Svf(Filter mode, double q) : mode_(mode), k_(1.0 / std::max(q, 0.1)) {}
    double process(double x, double cutoff) {
        // A fixed cutoff keeps its coefficient: one tan per cutoff, not per sample.
        if (cutoff != cutoff_) {
            cutoff_ = cutoff;
            // The tangent grows without bound towards half the sample rate, so the cutoff is held
            // below that.
            g_ = std::tan(kTau * 0.5 * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate);
        }
        const double g = g_;
        const double a1 = 1.0 / (1.0 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // ic1_ and ic2_ carry the filter's memory to the next sample, so one Svf must serve one
        // continuous signal.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode_) {
        case Filter::Low:
            return v2;
        case Filter::Band:
            return v1;
        case Filter::High:
            // What remains of the input after the damped band part and the low part are taken
            // away.
            return x - k_ * v1 - v2;
        }
        return v2;
    }

private:
    Filter mode_;
    double k_;
    double ic1_ = 0, ic2_ = 0;
    double cutoff_ = -1, g_ = 0;
};

void addNoise(Samples& out, Rng& rng, double start, double length, const Noise& nz) {
    const std::size_t first = samplesFor(start);
    const std::size_t n = samplesFor(length);
    const double to = nz.to > 0 ? nz.to : nz.from;
    const bool sweep = to != nz.from;
    Svf filter(nz.mode, nz.q);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double u = static_cast<double>(i) / kRate;
        const double cutoff = sweep ? nz.from * std::pow(to / nz.from, u / length) : nz.from;
        // One random number is drawn per sample written, so a change of length also shifts the
        // noise of later layers.
        const double y = filter.process(rng.bipolar(), cutoff);
        out[first + i] += static_cast<float>(nz.amp * nz.env.at(u, length) * y);
    }
}

void addGrains(Samples& out, Rng& rng, double start, const Grains& g) {
    for (int i = 0; i < g.count; ++i) {
        const double r = (rng.bipolar() + 1) * 0.5;
        // Squaring pulls grains towards the start: r = 0.5 lands at a quarter of the length, where
        // fade is 0.75 and the grain has 0.85 of the full amplitude.
        const double at = start + g.length * r * r;  // denser early
        const double len = rng.range(0.006, 0.03);
        const double fade = 1.0 - (at - start) / g.length;
        const Noise burst{
            Filter::Band, rng.range(g.lo, g.hi), 0, 3, g.amp * (0.4 + 0.6 * fade), Env{0.0005, len / 3, 0, 0.002}};
        addNoise(out, rng, at, len, burst);
    }
}

// `length`: of the whole sound, in seconds.
void addVoiced(Samples& out, Rng& rng, const Voiced& v, double length) {
    // The source gets its own buffer so that the resonances shape this voice alone and not the
    // layers already in out.
    Samples voice(out.size(), 0.0f);
    addTone(voice, 0, length, v.source);
    Samples breath;
    if (!v.breath.empty()) {
        breath.assign(out.size(), 0.0f);
        for (const NoiseAt& b : v.breath) addNoise(breath, rng, b.start, b.length, b.noise);
    }
    std::vector<Svf> filters;
    filters.reserve(v.formants.size());
    for (const Formant& f : v.formants) filters.emplace_back(Filter::Band, f.q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = voice[i];
        // Summed in the resonances' order.
        double y = 0;
        for (std::size_t k = 0; k < filters.size(); ++k) {
            const double band = v.formants[k].gain * filters[k].process(x, v.formants[k].hz);
            y = k == 0 ? band : y + band;
        }
        // Breath bypasses the resonances; with no formants it is all that is heard.
        if (!breath.empty()) y += breath[i];
        out[i] += static_cast<float>(y);
    }
}

void addCrowd(Samples& out, Rng& rng, const Crowd& c, double length) {
    for (int n = 0; n < c.voices; ++n) {
        // Each voice needs its own buffer because its swell below must not touch the others.
        Samples voice(out.size(), 0.0f);
        const double start = rng.range(0, c.latestStart);
        // The cutoff's two ends, drawn in this order.
        const double from = rng.range(c.fromLo, c.fromHi);
        const double to = rng.range(c.toLo, c.toHi);
        addNoise(voice, rng, start, length - start, {Filter::Band, from, to, c.q, 1.0, c.env});
        const double rate = rng.range(c.rateLo, c.rateHi);
        const double offset = rng.range(0, 1);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double u = static_cast<double>(i) / kRate;
            // The gain swings between floor - depth and floor + depth; the random offset, a
            // fraction of a cycle, keeps the voices from swelling together.
            out[i] += static_cast<float>(voice[i] * (c.floor + c.depth * std::sin(kTau * (rate * u + offset))));
        }
    }
}

void filterAll(Samples& out, const FilterAll& f) {
    Svf filter(f.mode, f.q);
    for (float& v : out) v = static_cast<float>(filter.process(v, f.hz));
}

// `offset`: where the layer's time 0 falls; `length`: of the whole sound, in seconds.
void addLayer(Samples& out, Rng& rng, const Layer& layer, double offset, double length) {
    // Only tones, noises and grains move with offset; the other kinds work over the whole sound.
    std::visit(
        [&](const auto& l) {
            using L = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<L, ToneAt>) {
                addTone(out, offset + l.start, l.length, l.tone);
            } else if constexpr (std::is_same_v<L, NoiseAt>) {
                addNoise(out, rng, offset + l.start, l.length, l.noise);
            } else if constexpr (std::is_same_v<L, Grains>) {
                addGrains(out, rng, offset + l.start, l);
            } else if constexpr (std::is_same_v<L, Voiced>) {
                addVoiced(out, rng, l, length);
            } else if constexpr (std::is_same_v<L, Crowd>) {
                addCrowd(out, rng, l, length);
            } else {
                filterAll(out, l);
            }
        },
        layer);
}

// Makes a finished sound: no offset, short fades at both ends, scaled to the wanted peak.
Samples finish(Samples s, double peak, double fadeIn, double fadeOut) {
    if (s.empty()) return s;
    double mean = 0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    // The mean goes before the fades, since subtracting it afterwards would lift the ends off
    // zero.
    for (float& v : s) v = static_cast<float>(v - mean);
    const std::size_t in = std::min(samplesFor(fadeIn), s.size());
    const std::size_t out = std::min(samplesFor(fadeOut), s.size());
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(in));
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(out));
    // Measured after the fades, so the scaled sound really reaches the wanted peak; pure silence
    // is left as it is.
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0) {
        const auto g = static_cast<float>(peak / top);
        for (float& v : s) v *= g;
    }
    return s;
}

// Only spaces separate, and a run of them yields no empty token, so patterns may be spaced out
// freely.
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

double stepSeconds(const Song& song) {
    // A step is a quarter of a beat: 0.125 s at 120 bpm, which makes four bars of 16 steps last 8
    // s.
    return 60.0 / song.bpm / 4.0;
}

double songSeconds(const Song& song) {
    return stepSeconds(song) * (song.bars * 16);
}

}  // namespace

double Env::at(double u, double length) const {
    if (u < 0 || u >= length) return 0.0;
    // A linear rise to 1, then an exponential fall towards sustain. An attack of 0 skips the
    // division.
    double a = u < attack ? u / attack : sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    const double left = length - u;
    // The release lies inside the length and scales whatever level is reached: with release 0.1
    // and 0.05 s left, the level is halved.
    if (left < release) a *= left / release;
    return a;
}

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kRate));
}

// Reads a capital letter, an optional sharp and one octave digit. Anything else, flats and "-"
// included, gives 0, which the song renderer takes as no note. "A4" is 12 * 5 + 9 = 69, hence 440
// Hz.
double noteHz(std::string_view name) {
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

std::size_t sampleCount(const Effect& effect) {
    return samplesFor(effect.seconds);
}

std::size_t sampleCount(const Song& song) {
    return samplesFor(songSeconds(song));
}

std::vector<float> render(const Effect& effect, std::string_view seed) {
    Rng rng(seed);
    Samples s(sampleCount(effect), 0.0f);
    for (const Layer& layer : effect.layers) addLayer(s, rng, layer, 0, effect.seconds);
    return finish(std::move(s), effect.peak, 0.002, 0.015);
}

std::vector<float> render(const Song& song, std::string_view seed) {
    Rng rng(seed);
    const double step = stepSeconds(song);
    const int steps = song.bars * 16;
    Samples s(sampleCount(song), 0.0f);
    for (const Part& part : song.parts) {
        const std::vector<std::string> t = tokens(part.notes);
        for (std::size_t i = 0; i < t.size() && static_cast<int>(i) < steps; ++i) {
            const double hz = noteHz(t[i]);
            if (hz <= 0) continue;
            // Each "-" holds the note one more step: in "C4 - - E4" the C lasts three steps.
            std::size_t end = i + 1;
            while (end < t.size() && t[end] == "-") ++end;
            Tone tone = part.sound;
            tone.from = hz;
            // Clears any glide in the part's sound, so the note stays at its own pitch.
            tone.to = 0;
            addTone(s, step * static_cast<double>(i), step * static_cast<double>(end - i), tone);
        }
    }
    std::vector<std::vector<std::string>> lines;
    for (const DrumLine& d : song.drums) lines.push_back(tokens(d.pattern));
    // Hits are rendered in time order, and within a step in line order, which fixes the noise each
    // one draws.
    for (int i = 0; i < steps; ++i) {
        // Patterns restart every bar: step 20 reads entry 4. Entries past 16 are not reached, and
        // a shorter pattern is silent for the rest of the bar.
        const auto k = static_cast<std::size_t>(i % 16);
        const double at = step * i;
        for (std::size_t d = 0; d < lines.size(); ++d)
            if (k < lines[d].size() && lines[d][k] == "x")
                for (const Layer& layer : song.drums[d].hit) addLayer(s, rng, layer, at, songSeconds(song));
    }
    // Fades of a few milliseconds: the ends meet at silence, the loop keeps its beat.
    return finish(std::move(s), song.peak, 0.002, 0.005);
}

}  // namespace platform::synth
