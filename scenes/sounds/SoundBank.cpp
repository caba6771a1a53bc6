#include "scenes/sounds/SoundBank.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <variant>

#include "platform/audio/Synth.h"

namespace scenes {

namespace {

using platform::AudioClip;
using namespace platform::synth;

// ---- effects ------------------------------------------------------------------------------
// Each is its length in seconds, its peak and its layers, rendered in order (the noise of
// each layer follows the noise of the ones before it, so their order is part of the sound).

// The heroine's voice singing one vowel: a voiced buzz through the vowel's first two
// resonances (and a little of the third, which every vowel has about 2800 Hz).
Effect vowel(double f1, double f2) {
    return {0.8,
            0.6,
            {Voiced{{Wave::Saw, 220, 0, 0.5, 1.0, 0.012, Env{0.06, 0.3, 0.8, 0.12}},
                    {{f1, 5, 1.0}, {f2, 6, 0.7}, {2800, 8, 0.2}},
                    {}}}};
}

struct EffectEntry {
    const char* name;
    Effect effect;
};

const std::vector<EffectEntry>& effects() {
    static const std::vector<EffectEntry> table{
        // The pitcher's throw: a rising swish of air.
        {"throw",
         {0.4,
          0.7,
          {NoiseAt{0, 0.4, {Filter::Band, 400, 2600, 2.0, 1.0, Env{0.12, 0.1, 0, 0.02}}},
           NoiseAt{0.02, 0.3, {Filter::Band, 1200, 5000, 4.0, 0.4, Env{0.08, 0.08, 0, 0.02}}}}}},
        // The robot's throw: a servo whine, a clank and the swish.
        {"throwRobot",
         {0.55,
          0.75,
          {ToneAt{0, 0.35, {Wave::Square, 110, 330, 0.3, 0.25, 0, Env{0.01, 0.2, 0.4, 0.05}}},
           ToneAt{0.28, 0.2, {Wave::Sine, 1250.0, 0, 0.5, 0.3, 0, Env{0.0005, 0.04, 0, 0.02}}},
           ToneAt{0.28, 0.2, {Wave::Sine, 1870.0, 0, 0.5, 0.3, 0, Env{0.0005, 0.04, 0, 0.02}}},
           ToneAt{0.28, 0.2, {Wave::Sine, 2610.0, 0, 0.5, 0.3, 0, Env{0.0005, 0.04, 0, 0.02}}},
           NoiseAt{0.25, 0.3, {Filter::Band, 600, 3000, 2.0, 0.8, Env{0.08, 0.08, 0, 0.02}}}}}},
        // The bat meeting the ball: a sharp crack with a short wooden ring under it.
        {"batHit",
         {0.35,
          0.85,
          {NoiseAt{0, 0.12, {Filter::High, 1500, 0, 0.7, 1.0, Env{0.0005, 0.015, 0, 0.01}}},
           ToneAt{0, 0.25, {Wave::Sine, 1650, 1500, 0.5, 0.5, 0, Env{0.0005, 0.04, 0, 0.02}}},
           ToneAt{0, 0.2, {Wave::Sine, 2480, 0, 0.5, 0.25, 0, Env{0.0005, 0.03, 0, 0.02}}},
           ToneAt{0, 0.2, {Wave::Sine, 160, 80, 0.5, 0.6, 0, Env{0.001, 0.05, 0, 0.02}}}}}},
        // The home run's extra sound: a bright metallic ring and a rising chime, a note every
        // 0.11 s.
        {"homerunHit",
         {1.2,
          0.8,
          {NoiseAt{0, 0.08, {Filter::High, 3000, 0, 0.7, 0.6, Env{0.0005, 0.01, 0, 0.01}}},
           ToneAt{0, 1.1, {Wave::Sine, 2093.0, 0, 0.5, 0.25, 0.003, Env{0.001, 0.35, 0, 0.2}}},
           ToneAt{0, 1.1, {Wave::Sine, 3140.0, 0, 0.5, 0.25, 0.003, Env{0.001, 0.35, 0, 0.2}}},
           ToneAt{0, 1.1, {Wave::Sine, 4190.0, 0, 0.5, 0.25, 0.003, Env{0.001, 0.35, 0, 0.2}}},
           ToneAt{0.1 + 0.11 * 0, 0.5, {Wave::Triangle, 1046.5, 0, 0.5, 0.3, 0, Env{0.002, 0.15, 0, 0.1}}},
           ToneAt{0.1 + 0.11 * 1, 0.5, {Wave::Triangle, 1318.5, 0, 0.5, 0.3, 0, Env{0.002, 0.15, 0, 0.1}}},
           ToneAt{0.1 + 0.11 * 2, 0.5, {Wave::Triangle, 1568.0, 0, 0.5, 0.3, 0, Env{0.002, 0.15, 0, 0.1}}},
           ToneAt{0.1 + 0.11 * 3, 0.5, {Wave::Triangle, 2093.0, 0, 0.5, 0.3, 0, Env{0.002, 0.15, 0, 0.1}}}}}},
        // The batter's shout, "Ha!": a voiced buzz through the formants of an open vowel.
        {"shout",
         {0.5,
          0.7,
          {Voiced{{Wave::Saw, 340, 250, 0.5, 1.0, 0.01, Env{0.03, 0.3, 0.5, 0.15}},
                  {{800, 5, 1.0}, {1200, 6, 0.6}, {2800, 8, 0.3}},
                  {NoiseAt{0, 0.12, {Filter::High, 1500, 0, 0.7, 0.25, Env{0.01, 0.05, 0, 0.03}}}}}}}},
        // The keyboard swing: a quick falling whoosh.
        {"swing", {0.3, 0.6, {NoiseAt{0, 0.3, {Filter::Band, 2200, 500, 3.0, 1.0, Env{0.06, 0.08, 0, 0.05}}}}}},
        // The ball landing: a heavy thud.
        {"landing",
         {0.8,
          0.85,
          {ToneAt{0, 0.7, {Wave::Sine, 110, 38, 0.5, 1.0, 0, Env{0.002, 0.22, 0, 0.1}}},
           NoiseAt{0, 0.5, {Filter::Low, 900, 150, 0.8, 0.9, Env{0.001, 0.12, 0, 0.1}}},
           Grains{0.02, 0.5, 14, 400, 1800, 0.4}}}},
        // A building crushed: a crunch and falling rubble.
        {"crush",
         {1.1,
          0.85,
          {NoiseAt{0, 1.05, {Filter::Low, 1600, 250, 0.8, 1.0, Env{0.003, 0.35, 0, 0.2}}},
           ToneAt{0, 0.4, {Wave::Sine, 90, 45, 0.5, 0.6, 0, Env{0.002, 0.12, 0, 0.1}}},
           Grains{0.03, 0.95, 45, 500, 3000, 0.7}}}},
        // An explosion: a boom with a low body and crackle.
        {"explosion",
         {1.6,
          0.88,
          {NoiseAt{0, 1.55, {Filter::Low, 2500, 180, 0.7, 1.0, Env{0.004, 0.45, 0, 0.3}}},
           ToneAt{0, 1.0, {Wave::Sine, 70, 30, 0.5, 0.7, 0, Env{0.004, 0.35, 0, 0.2}}},
           Grains{0.05, 1.2, 30, 800, 4000, 0.35}}}},
        // The final blast: two booms close together and a long rumble.
        {"bigExplosion",
         {2.8,
          0.88,
          {NoiseAt{0, 2.75, {Filter::Low, 1800, 110, 0.7, 1.0, Env{0.005, 0.9, 0, 0.6}}},
           NoiseAt{0.12, 2.2, {Filter::Low, 1200, 90, 0.9, 0.8, Env{0.005, 0.7, 0, 0.5}}},
           ToneAt{0, 2.0, {Wave::Sine, 55, 24, 0.5, 0.8, 0, Env{0.005, 0.8, 0, 0.5}}},
           Grains{0.1, 2.2, 60, 600, 3500, 0.3}}}},
        // Fireworks: a whistle up, a pop and the crackle of the sparks.
        {"fireworks",
         {1.4,
          0.75,
          {ToneAt{0, 0.45, {Wave::Sine, 900, 2300, 0.5, 0.18, 0, Env{0.05, 1.0, 1.0, 0.05}}},
           NoiseAt{0.45, 0.3, {Filter::Band, 2500, 800, 1.0, 1.0, Env{0.001, 0.05, 0, 0.05}}},
           ToneAt{0.45, 0.35, {Wave::Sine, 200, 70, 0.5, 0.7, 0, Env{0.001, 0.1, 0, 0.05}}},
           Grains{0.55, 0.8, 50, 2000, 7000, 0.5}}}},
        // The ball camera taking over: a rising swoosh with a blip on top.
        {"cameraStart",
         {0.6,
          0.6,
          {NoiseAt{0, 0.55, {Filter::Band, 300, 4000, 2.0, 1.0, Env{0.25, 0.1, 0, 0.05}}},
           ToneAt{0.3, 0.25, {Wave::Triangle, 880, 1760, 0.5, 0.35, 0, Env{0.005, 0.08, 0, 0.05}}}}}},
        // A screen tap: a short soft blip.
        {"tap",
         {0.09,
          0.5,
          {ToneAt{0, 0.09, {Wave::Sine, 1400, 1000, 0.5, 1.0, 0, Env{0.001, 0.025, 0, 0.01}}},
           ToneAt{0, 0.06, {Wave::Triangle, 2800, 0, 0.5, 0.2, 0, Env{0.001, 0.01, 0, 0.01}}}}}},
        // A result line revealed: a two-note ding.
        {"reveal",
         {0.45,
          0.6,
          {ToneAt{0, 0.2, {Wave::Square, 1046.5, 0, 0.25, 0.35, 0, Env{0.002, 0.06, 0, 0.03}}},
           ToneAt{0.08, 0.37, {Wave::Sine, 1568.0, 0, 0.5, 0.6, 0, Env{0.002, 0.12, 0, 0.1}}},
           ToneAt{0.08, 0.37, {Wave::Sine, 3136.0, 0, 0.5, 0.15, 0, Env{0.002, 0.06, 0, 0.1}}}}}},
        // A crowd cheering: many voices of band-passed noise swelling at their own pace, heard
        // from the stands (the hiss on top goes).
        {"cheer",
         {2.2,
          0.7,
          {Crowd{12, 0.25, 500, 1500, 400, 1800, 4.0, Env{0.3, 0.8, 0.5, 0.6}, 2.5, 6, 0.6, 0.4},
           FilterAll{Filter::Low, 0.7, 3500}}}},
        // A zombie hit by the bat: a bonk and a squelch.
        {"zombieHit",
         {0.45,
          0.8,
          {ToneAt{0, 0.25, {Wave::Sine, 320, 90, 0.5, 1.0, 0, Env{0.001, 0.07, 0, 0.05}}},
           NoiseAt{0.01, 0.35, {Filter::Band, 900, 250, 2.5, 1.2, Env{0.005, 0.1, 0, 0.08}}}}}},
        {"voiceA", vowel(800, 1200)},
        {"voiceI", vowel(300, 2300)},
        {"voiceU", vowel(300, 1200)},
        {"voiceE", vowel(500, 1900)},
        {"voiceO", vowel(500, 800)},
    };
    return table;
}

// ---- music --------------------------------------------------------------------------------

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

// One bar of each drum, "x" hits and "." rests on the sixteenth steps ("" for none).
struct Drums {
    const char* kick = "";
    const char* snare = "";
    const char* hat = "";
};

// The drum kit every tune plays: a falling sine kick, a snare of band-passed noise over a
// low tone, a short high hat.
std::vector<DrumLine> kit(const Drums& d) {
    return {
        {d.kick, {ToneAt{0, 0.18, {Wave::Sine, 150, 42, 0.5, 0.55, 0, Env{0.001, 0.06, 0, 0.03}}}}},
        {d.snare,
         {NoiseAt{0, 0.15, {Filter::Band, 1900, 0, 0.8, 0.5, Env{0.001, 0.05, 0, 0.03}}},
          ToneAt{0, 0.1, {Wave::Triangle, 190, 160, 0.5, 0.25, 0, Env{0.001, 0.035, 0, 0.02}}}}},
        {d.hat, {NoiseAt{0, 0.04, {Filter::High, 7000, 0, 0.7, 0.25, Env{0.0005, 0.012, 0, 0.01}}}}},
    };
}

const Drums kRock{"x . . . . . . . x . x . . . . .", ". . . . x . . . . . . . x . . .",
                  "x . x . x . x . x . x . x . x ."};

// The numbered stages: driving, A minor (Am F C G).
Song bgmStage() {
    return {140,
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
            kit(kRock)};
}

// Home, stage select, costume room, ranking: relaxed, F major (F Dm Bb C).
Song bgmMenu() {
    return {
        112,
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
        kit({"x . . . . . . . x . . . . . . .", ". . . . x . . . . . . . x . . .", ". . x . . . x . . . x . . . x ."})};
}

// Logo and title: bright, G major (G D Em C).
Song bgmTitle() {
    return {
        128,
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
        kit({"x . . . x . . . x . . . x . . .", ". . . . x . . . . . . . x . x .", "x . x . x . x . x . x . x . x ."})};
}

// The seventh and the extra stage: tense, D minor (Dm Dm Bb A).
Song bgmBoss() {
    return {
        150,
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
        kit({"x . . x x . . . x . . x x . . .", ". . . . x . . . . . . . x . . x", "x . x x x . x x x . x x x . x x"})};
}

// The result screen: triumphant, C major (C F G C).
Song bgmResult() {
    return {
        120,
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
        kit({"x . . . . . x . x . . . . . . .", ". . . . x . . . . . . . x . . .", "x . x . x . x . x . x . x . x ."})};
}

// The profile pages: gentle, A major (A F#m D E).
Song bgmProfile() {
    return {
        96,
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
        kit({"x . . . . . . . x . . . . . . .", ". . . . . . . . x . . . . . . .", ". . x . . . x . . . x . . . x ."})};
}

// The ending and credits: slow and warm, F major (F Am Bb C).
Song bgmEnding() {
    return {88,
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
            kit({"x . . . . . . . x . . . . . . .", "", ". . . . x . . . . . . . x . . ."})};
}

struct SongEntry {
    const char* name;
    Song song;
};

const std::vector<SongEntry>& songs() {
    static const std::vector<SongEntry> table{
        {"bgmTitle", bgmTitle()},   {"bgmMenu", bgmMenu()},       {"bgmStage", bgmStage()},   {"bgmBoss", bgmBoss()},
        {"bgmResult", bgmResult()}, {"bgmProfile", bgmProfile()}, {"bgmEnding", bgmEnding()},
    };
    return table;
}

// A name of the bank: its effect or its song.
struct Entry {
    const char* name = nullptr;
    const Effect* effect = nullptr;
    const Song* song = nullptr;
};

Entry find(std::string_view name) {
    for (const EffectEntry& e : effects())
        if (name == e.name) return {e.name, &e.effect, nullptr};
    for (const SongEntry& s : songs())
        if (name == s.name) return {s.name, nullptr, &s.song};
    return {};
}

std::atomic<std::size_t> gBuilds{0};

// The clips made so far, for the process. Scene builders run on the main thread, but a tool or
// test may ask for clips elsewhere.
struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string_view, std::shared_ptr<AudioClip>> clips;
    // (bank name, name heard) -> the clip under that name.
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
    const Entry e = find(name);
    if (!e.name) return nullptr;
    // The tables live for the process, so the render may run whenever the clip is first needed.
    const char* seed = e.name;
    if (e.effect) {
        const Effect* fx = e.effect;
        return AudioClip::deferred(e.name, sampleCount(*fx), [fx, seed] {
            ++gBuilds;
            return render(*fx, seed);
        });
    }
    const Song* song = e.song;
    return AudioClip::deferred(e.name, sampleCount(*song), [song, seed] {
        ++gBuilds;
        return render(*song, seed);
    });
}

std::shared_ptr<AudioClip> SoundBank::clip(std::string_view name) {
    const Entry e = find(name);
    if (!e.name) return nullptr;
    Cache& cache = Cache::get();
    const std::lock_guard lock(cache.mutex);
    return cache.clip(e);
}

std::shared_ptr<AudioClip> SoundBank::clip(std::string_view name, std::string_view heardAs) {
    if (heardAs == name) return clip(name);
    const Entry e = find(name);
    if (!e.name || heardAs.empty()) return nullptr;
    Cache& cache = Cache::get();
    const std::lock_guard lock(cache.mutex);
    std::shared_ptr<AudioClip>& slot = cache.renamed[{std::string(e.name), std::string(heardAs)}];
    if (!slot) slot = cache.clip(e)->renamed(std::string(heardAs));
    return slot;
}

std::size_t SoundBank::builds() {
    return gBuilds;
}

std::vector<std::string> SoundBank::names() {
    std::vector<std::string> out;
    for (const EffectEntry& e : effects()) out.emplace_back(e.name);
    for (const SongEntry& s : songs()) out.emplace_back(s.name);
    return out;
}

bool SoundBank::isMusic(std::string_view name) {
    return find(name).song != nullptr;
}

}  // namespace scenes
