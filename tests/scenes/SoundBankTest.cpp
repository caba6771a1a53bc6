// Every synthesised clip: present, audible, within level, of its length, repeatable, and
// free of clicks at its ends (music loops meet at silence so the loop point is clean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "scenes/sounds/SoundBank.h"

namespace {

using scenes::SoundBank;

// One row per clip: its name and the length in seconds that the built samples must match. The
// tests below loop over these rows, so a clip added to the bank needs a row here or the name test
// fails.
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
    // The set comparison above hides duplicates, since a set keeps one of each; comparing the raw
    // count exposes them.
    EXPECT_EQ(names.size(), expected.size()) << "a name is listed twice";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (const std::string& n : names) EXPECT_EQ(SoundBank::isMusic(n), n.rfind("bgm", 0) == 0) << n;
}

TEST(SoundBank, EveryClipIsAudibleWithinLevelOfItsLengthAndCleanAtItsEnds) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const auto clip = SoundBank::build(e.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), e.name);
        const std::vector<float>& s = clip->samples();
        // Rounded, not truncated: a length such as 0.09 has no exact binary form, and its product
        // could fall just under a whole sample. The edge loop below also relies on this size, so a
        // mismatch stops the test here.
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
        // Root mean square over the whole clip, so one loud spike in a silent clip passes the peak
        // check but not this one.
        EXPECT_GT(std::sqrt(squares / n), 0.02) << "next to silent";
        EXPECT_LT(std::fabs(sum / n), 0.005) << "offset from zero";

        // Starts and ends at silence, and eases into it: the last and first 2 ms stay small.
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        const std::size_t edge = 88;
        for (std::size_t i = 0; i < edge; ++i) {
            // The bound rises linearly from the edge inwards: about 0.011 at i = 0, 0.451 at i =
            // 43 and 0.901 at i = 87, where it meets the peak limit.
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
        // Compares pointers: each build gives a new object, while the next line asks for exactly
        // equal samples, with no tolerance.
        EXPECT_NE(a, b);
        EXPECT_EQ(a->samples(), b->samples());
        const auto shared = SoundBank::clip(e.name);
        // Here the pointers must match, as clip hands out one shared object per name.
        EXPECT_EQ(shared, SoundBank::clip(e.name));
        EXPECT_EQ(shared->samples(), a->samples());
    }
}

// Every clip to the sample, as the synthesiser has always made it: a change to the synthesiser
// or to a recipe that alters a single bit of a sound shows here (the hash of the samples' bits,
// FNV-1a). A sound changed on purpose gets its new hash in the same commit.
const struct {
    const char* name;
    std::uint64_t hash;
} kHashes[] = {
    {"throw", 0x72b098283132f291ull},      {"throwRobot", 0x3494707f94c670d6ull},
    {"batHit", 0x04e8693bbfc27afcull},     {"homerunHit", 0x1a8059aa32c40fdeull},
    {"shout", 0xb2c5d9a1491946e0ull},      {"swing", 0xa74cb48438a6a72bull},
    {"landing", 0xe1168314a2560669ull},    {"crush", 0xecfdb066eba86e2eull},
    {"explosion", 0x94b0fda387577fccull},  {"bigExplosion", 0xe8db6c49d0866ee8ull},
    {"fireworks", 0x585f322de5aba3b6ull},  {"cameraStart", 0x2e97c6fe677481cdull},
    {"tap", 0x028c83124bd125ffull},        {"reveal", 0x8c2c4d255ab697c3ull},
    {"cheer", 0xcb1f586a6a3a691eull},      {"zombieHit", 0xb35827106c71ee09ull},
    {"voiceA", 0xc509d11c8055588cull},     {"voiceI", 0x2ca61bdbfa28ea7eull},
    {"voiceU", 0xf7381aa37dbcce63ull},     {"voiceE", 0x748d6ffc1c50f99full},
    {"voiceO", 0x13f0a9027d369c81ull},     {"bgmTitle", 0xdf9de2a6fde7302full},
    {"bgmMenu", 0x11f3a389cb2f6e3eull},    {"bgmStage", 0x390992a55a51a27cull},
    {"bgmBoss", 0x38e146c63c2f745aull},    {"bgmResult", 0xdbf6695df28fee34ull},
    {"bgmProfile", 0xf25887060ff5722dull}, {"bgmEnding", 0x69f46d237d0470aaull},
};

std::uint64_t hashOf(const std::vector<float>& samples) {
    std::uint64_t h = 1469598103934665603ull;
    for (float v : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(SoundBank, EveryClipIsTheSameToTheSample) {
    ASSERT_EQ(std::size(kHashes), SoundBank::names().size()) << "a clip without its hash";
    for (const auto& e : kHashes) {
        const auto clip = SoundBank::build(e.name);
        ASSERT_TRUE(clip) << e.name;
        EXPECT_EQ(hashOf(clip->samples()), e.hash) << e.name << " changed";
    }
}

// A clip is made when its samples are first read, not when a scene asks for it: its length is
// known before, and the clip under another name shares the one making.
TEST(SoundBank, ClipsAreMadeWhenFirstHeard) {
    const std::size_t before = SoundBank::builds();
    const auto clip = SoundBank::build("bigExplosion");
    const auto heard = SoundBank::clip("explosion", "Explosion");
    ASSERT_TRUE(clip && heard);
    EXPECT_EQ(clip->sampleCount(), static_cast<std::size_t>(std::llround(2.8 * platform::AudioClip::kSampleRate)));
    EXPECT_DOUBLE_EQ(clip->length(), 2.8);
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(SoundBank::builds(), before) << "made before anything read it";
    EXPECT_EQ(clip->samples().size(), clip->sampleCount());
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(SoundBank::builds(), before + 1);

    EXPECT_EQ(heard->name(), "Explosion");
    EXPECT_EQ(heard->samples().data(), SoundBank::clip("explosion")->samples().data()) << "a second copy";
}

TEST(SoundBank, UnknownNamesGiveNoClip) {
    // Near misses: wrong case, a bare prefix, a trailing space. "bgm" must not count as music, so
    // isMusic needs more than the prefix.
    for (const char* name : {"", "Throw", "bgm", "explosion ", "nope"}) {
        EXPECT_EQ(SoundBank::clip(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(SoundBank::build(name), nullptr) << '"' << name << '"';
        EXPECT_FALSE(SoundBank::isMusic(name));
    }
}

}  // namespace
