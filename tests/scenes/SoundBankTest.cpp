// Every synthesised clip: present, audible, within level, of its length, repeatable, and
// free of clicks at its ends (music loops meet at silence so the loop point is clean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "scenes/sounds/SoundBank.h"

namespace {

using scenes::SoundBank;

struct Expected {
    const char* name;
    double seconds;
};

// Music loops are whole bars: 4 bars of 4 beats at the tune's tempo.
constexpr double bars(int n, double bpm) {
    return n * 4 * 60.0 / bpm;
}

const Expected kClips[] = {
    {"throw", 0.4},
    {"throwRobot", 0.55},
    {"batHit", 0.35},
    {"homerunHit", 1.2},
    {"shout", 0.5},
    {"swing", 0.3},
    {"landing", 0.8},
    {"crush", 1.1},
    {"explosion", 1.6},
    {"bigExplosion", 2.8},
    {"fireworks", 1.4},
    {"cameraStart", 0.6},
    {"tap", 0.09},
    {"reveal", 0.45},
    {"cheer", 2.2},
    {"zombieHit", 0.45},
    {"voiceA", 0.8},
    {"voiceI", 0.8},
    {"voiceU", 0.8},
    {"voiceE", 0.8},
    {"voiceO", 0.8},
    {"bgmTitle", bars(4, 128)},
    {"bgmMenu", bars(4, 112)},
    {"bgmStage", bars(4, 140)},
    {"bgmBoss", bars(4, 150)},
    {"bgmResult", bars(4, 120)},
    {"bgmProfile", bars(4, 96)},
    {"bgmEnding", bars(4, 88)},
};

TEST(SoundBank, NamesAreExactlyTheExpectedClips) {
    const std::vector<std::string> names = SoundBank::names();
    std::set<std::string> expected;
    for (const Expected& e : kClips) expected.insert(e.name);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size()) << "a name is listed twice";
    for (const std::string& n : names) EXPECT_EQ(SoundBank::isMusic(n), n.rfind("bgm", 0) == 0) << n;
}

TEST(SoundBank, EveryClipIsAudibleWithinLevelOfItsLengthAndCleanAtItsEnds) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const auto clip = SoundBank::build(e.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), e.name);
        const std::vector<float>& s = clip->samples();
        ASSERT_EQ(s.size(), static_cast<std::size_t>(std::llround(e.seconds * platform::AudioClip::kSampleRate)));

        double sum = 0, squares = 0;
        float peak = 0;
        for (float v : s) {
            sum += v;
            squares += double(v) * v;
            peak = std::max(peak, std::fabs(v));
        }
        const double n = static_cast<double>(s.size());
        EXPECT_LE(peak, 0.9f);
        EXPECT_GE(peak, 0.3f) << "too quiet to use";
        EXPECT_GT(std::sqrt(squares / n), 0.02) << "next to silent";
        EXPECT_LT(std::fabs(sum / n), 0.005) << "offset from zero";

        // Starts and ends at silence, and eases into it: the last and first 2 ms stay small.
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        const std::size_t edge = 88;
        for (std::size_t i = 0; i < edge; ++i) {
            const float ramp = 0.9f * static_cast<float>(i + 1) / edge + 1e-3f;
            ASSERT_LE(std::fabs(s[i]), ramp) << "start sample " << i;
            ASSERT_LE(std::fabs(s[s.size() - 1 - i]), ramp) << "end sample " << i;
        }
    }
}

TEST(SoundBank, BuildsAreRepeatableAndClipsAreMadeOnce) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const auto a = SoundBank::build(e.name);
        const auto b = SoundBank::build(e.name);
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->samples(), b->samples());
        const auto shared = SoundBank::clip(e.name);
        EXPECT_EQ(shared, SoundBank::clip(e.name));
        EXPECT_EQ(shared->samples(), a->samples());
    }
}

TEST(SoundBank, UnknownNamesGiveNoClip) {
    for (const char* name : {"", "Throw", "bgm", "explosion ", "nope"}) {
        EXPECT_EQ(SoundBank::clip(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(SoundBank::build(name), nullptr) << '"' << name << '"';
        EXPECT_FALSE(SoundBank::isMusic(name));
    }
}

}  // namespace
