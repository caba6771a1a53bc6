#pragma once
// The engine's synthesiser: oscillators, envelopes, filters, noise, grains and a song
// renderer, so a game can describe its sounds as data and ship no sound files.
//
//   const synth::Effect tap{0.09, 0.5, {synth::ToneAt{0, 0.09, {synth::Wave::Sine, 1400, 1000}}}};
//   std::vector<float> samples = synth::render(tap, "tap");
//
// An effect is a length, a peak and a list of layers, rendered in order into one buffer; a
// song is a tempo, a number of bars, its melodic parts as text and its drum lines. Rendering
// is deterministic: the noise comes from a generator seeded by the name given, so the same
// recipe and name give the same samples on every run. Every result starts and ends at
// silence (short fades), has no offset and peaks exactly at the level asked for.
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::synth {

constexpr double kRate = 44100;

// Note envelope: linear attack, exponential decay towards the sustain level, and a linear
// release that reaches zero exactly at the note's end, so notes never click.
struct Env {
    double attack = 0.002;
    double decay = 0.1;  // time constant of the fall from 1 to `sustain`
    double sustain = 0.0;
    double release = 0.01;

    double at(double u, double length) const;
};

enum class Wave { Sine, Square, Triangle, Saw };

struct Tone {
    Wave wave = Wave::Sine;
    double from = 440;  // Hz at the start
    double to = 0;      // Hz at the end (0: no glide); the glide is exponential
    double duty = 0.5;  // squares only
    double amp = 1;
    double vibrato = 0;  // depth as a fraction of the pitch, after the first 0.15 s
    Env env;
};

enum class Filter { Low, Band, High };

// Filtered white noise.
struct Noise {
    Filter mode = Filter::Low;
    double from = 1000;  // cutoff at the start, Hz
    double to = 0;       // cutoff at the end (0: fixed); exponential sweep
    double q = 0.7;
    double amp = 1;
    Env env;
};

// --- Layers of an effect -------------------------------------------------------------------

// A tone from `start` for `length` seconds.
struct ToneAt {
    double start = 0, length = 0;
    Tone tone;
};
// Noise from `start` for `length` seconds.
struct NoiseAt {
    double start = 0, length = 0;
    Noise noise;
};
// `count` little bursts of band-passed noise (cutoffs from `lo` to `hi` Hz) at random moments
// within the span, denser and louder early: debris and crackle.
struct Grains {
    double start = 0, length = 0;
    int count = 0;
    double lo = 0, hi = 0, amp = 0;
};
// One resonance of a voice: a band-pass at `hz`.
struct Formant {
    double hz = 0, q = 1, gain = 1;
};
// A voiced sound: `source` (over the whole effect) through its resonances, summed, with the
// noise of `breath` on top, unfiltered.
struct Voiced {
    Tone source;
    std::vector<Formant> formants;
    std::vector<NoiseAt> breath;
};
// A crowd: `voices` voices of band-passed noise, each starting within `latestStart` seconds
// and lasting to the end, its cutoff sweeping between random ends, its level swelling at its
// own random rate (floor + depth × a sine).
struct Crowd {
    int voices = 0;
    double latestStart = 0;
    double fromLo = 0, fromHi = 0, toLo = 0, toHi = 0, q = 1;
    Env env;
    double rateLo = 0, rateHi = 0;
    double floor = 0, depth = 0;
};
// Filters everything the layers before it made, at a fixed cutoff.
struct FilterAll {
    Filter mode = Filter::Low;
    double q = 0.7;
    double hz = 1000;
};

using Layer = std::variant<ToneAt, NoiseAt, Grains, Voiced, Crowd, FilterAll>;

struct Effect {
    double seconds = 0;
    double peak = 0;
    std::vector<Layer> layers;
};

// --- Songs -----------------------------------------------------------------------------

// One voice of a tune as text: one token per sixteenth step. A note name ("C5", "F#3")
// starts a note, "-" holds the note before it, "." is a rest. Each note is `sound` at the
// note's pitch.
struct Part {
    Tone sound;
    const char* notes = "";
};

// A drum: one token per sixteenth step of one bar, repeated, "x" hits and "." rests; each hit
// plays the layers of `hit`, their starts counted from the hit.
struct DrumLine {
    const char* pattern = "";
    std::vector<Layer> hit;
};

struct Song {
    double bpm = 120;
    int bars = 4;
    std::vector<Part> parts;
    std::vector<DrumLine> drums;  // played in this order at every step
    double peak = 0.6;
};

// --- Rendering -------------------------------------------------------------------------

// Samples of a length in seconds, rounded.
std::size_t samplesFor(double seconds);
// "A4" is 440 Hz; 0 for anything that is not a note name.
double noteHz(std::string_view name);

// How many samples each will render, without rendering it.
std::size_t sampleCount(const Effect& effect);
std::size_t sampleCount(const Song& song);

// `seed` names the noise: the same recipe under another name sounds alike but not the same.
std::vector<float> render(const Effect& effect, std::string_view seed);
// Whole bars, so a looped song keeps its beat; fades of a few milliseconds at both ends.
std::vector<float> render(const Song& song, std::string_view seed);

}  // namespace platform::synth
