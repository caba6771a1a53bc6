// What the mixer produces: sums of voices with their volumes and the master volume, live
// volume changes and mute, loops across buffer ends, 16-bit output, and the limiter that keeps
// loud sums under -1 dBFS (and everything the limiter's short delay behind).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "AudioFixture.h"
#include "platform/audio/AudioMixer.h"

using namespace audiotest;
using platform::AudioMixer;
using platform::AudioSource;

namespace {

constexpr std::size_t kFrame = 735;
constexpr std::size_t kDelay = AudioMixer::kLimiterDelay;
// -1 dBFS.
const float kMinusOneDb = std::pow(10.0f, -1.0f / 20.0f);

// Every sample of what was mixed in frame `frame` (1-based) of the kept stereo output, which
// leaves the limiter kDelay sample frames later.
void expectFrameLevel(const platform::SilentOutput& out, std::size_t frame, float level) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const auto& s = out.samples();
    ASSERT_GE(s.size(), (frame * kFrame + kDelay) * 2);
    for (std::size_t i = ((frame - 1) * kFrame + kDelay) * 2; i < (frame * kFrame + kDelay) * 2; ++i)
        ASSERT_NEAR(s[i], level, 1e-6f) << "sample " << i;
}

// A mono buffer through a mixer, in game frames as the audio system mixes it.
std::vector<float> throughMixer(AudioMixer& m, std::size_t samples) {
    std::vector<float> out(samples);
    for (std::size_t at = 0; at < samples; at += kFrame) m.mix(out.data() + at, std::min(kFrame, samples - at), 1);
    return out;
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

TEST(AudioMix, VoicesSumWithSourceVolumeScaleAndMaster) {
    AudioFixture f;
    f.out.keepSamples(true);
    f.audio.setMasterVolume(0.8f);
    AudioSource* a = f.source("A");
    a->clip = constantClip("a", 44100, 0.2f);
    a->setVolume(0.5f);
    AudioSource* b = f.source("B");
    f.driver([&](long long frame) {
        if (frame == 1) {
            a->play();
            b->playOneShot(constantClip("b", kFrame, 0.3f), 0.5f);
        }
        if (frame == 3) a->setVolume(0.25f);  // a fade, as the credits do
        if (frame == 4) a->mute = true;
    });
    f.engine.runFrames(5);  // the fifth lets the fourth out of the limiter

    expectFrameLevel(f.out, 1, (0.2f * 0.5f + 0.3f * 0.5f) * 0.8f);
    expectFrameLevel(f.out, 2, 0.2f * 0.5f * 0.8f);  // the one-shot lasted one frame
    expectFrameLevel(f.out, 3, 0.2f * 0.25f * 0.8f);
    expectFrameLevel(f.out, 4, 0.0f);
    EXPECT_TRUE(a->isPlaying());  // muted, not stopped
    EXPECT_EQ(f.out.framesWritten(), 5 * kFrame);
    EXPECT_NEAR(f.out.peak(), 0.2f, 1e-6f);
    for (std::size_t i = 0; i < kDelay * 2; ++i) ASSERT_EQ(f.out.samples()[i], 0.0f) << "held back: " << i;
}

TEST(AudioMix, LoopWrapsInsideABufferAndOneShotStopsAtItsEnd) {
    auto loop = platform::AudioClip::fromSamples("loop", {0.1f, 0.2f, 0.3f});
    auto once = platform::AudioClip::fromSamples("once", {0.05f, 0.05f});
    AudioMixer m;
    const auto loopId = m.add(loop, 1.0f, true);
    const auto onceId = m.add(once, 2.0f, false);
    float out[kDelay + 7];
    m.mix(out, kDelay + 7, 1);
    const float expected[7] = {0.2f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(out[kDelay + i], expected[i], 1e-6f) << i;
    EXPECT_NE(m.find(loopId), nullptr);
    EXPECT_EQ(m.find(loopId)->playhead, (kDelay + 7) % 3);
    EXPECT_EQ(m.find(onceId), nullptr);
}

TEST(AudioMix, Int16OutputIsInterleavedAndConvertsFullScaleAndBeyondToTheLimits) {
    AudioMixer m;
    m.add(platform::AudioClip::fromSamples("x", {0.4f, -0.4f, 0.25f, 0.0f}), 1.0f, false);
    m.add(platform::AudioClip::fromSamples("y", {0.35f, -0.35f, 0.25f}), 1.0f, false);
    std::int16_t out[(kDelay + 4) * 2];
    m.mixInt16(out, kDelay + 4, 2);
    const std::int16_t expected[8] = {24575, 24575, -24575, -24575, 16384, 16384, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(out[kDelay * 2 + i], expected[i]) << i;
    EXPECT_TRUE(m.voices().empty());
    const float beyond[] = {1.0f, -1.0f, 1.5f, -7.0f};
    std::int16_t ints[4];
    AudioMixer::toInt16(beyond, 4, ints);
    EXPECT_EQ(ints[0], 32767);
    EXPECT_EQ(ints[1], -32767);
    EXPECT_EQ(ints[2], 32767);
    EXPECT_EQ(ints[3], -32767);
}

TEST(AudioMix, TheLimiterKeepsLoudSumsUnderMinusOneDbfsWithoutClippingTheirShape) {
    // Sums far beyond full scale (a clip itself reaches full scale at most): a square wave, a
    // low sine with a chord on top, a single spike in silence, a sudden wall over a quiet tone.
    using Fn = std::function<float(double)>;
    auto sine = [](double hz, float amp) -> Fn {
        return [hz, amp](double t) { return amp * static_cast<float>(std::sin(2 * M_PI * hz * t)); };
    };
    auto square = [](float amp) -> Fn { return [amp](double t) { return std::fmod(t * 220, 1) < 0.5 ? amp : -amp; }; };
    const Fn spike = [](double t) { return t > 0.2 && t < 0.2001 ? 1.0f : 0.0f; };
    const Fn wall = [](double t) { return t > 0.25 ? 1.0f : 0.0f; };
    struct Case {
        const char* what;
        std::vector<Fn> voices;
    };
    const Case cases[] = {
        {"square", {square(1), square(0.9f)}},
        {"chord", {sine(110, 1), sine(277, 0.9f), sine(330, 0.8f)}},
        {"spike", {spike, spike}},
        {"wall", {sine(440, 0.3f), wall, wall}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioMixer m;
        std::vector<std::shared_ptr<platform::AudioClip>> clips;
        for (const Fn& f : c.voices) clips.push_back(platform::AudioClip::generate(c.what, 0.5, f));
        for (const auto& clip : clips) m.add(clip, 1.0f, false);
        const std::size_t n = clips.front()->sampleCount();
        const std::vector<float> out = throughMixer(m, n + kDelay);
        EXPECT_GT(m.loudestSum(), 1.0f) << "the sum would clip";
        EXPECT_LE(peakOf(out), kMinusOneDb);
        // A limiter, not a clamp: what leaves is the sum times a gain that moves smoothly (a
        // clamp's gain jumps from sample to sample on every peak it cuts off).
        float last = -1, steepest = 0;
        std::size_t lastAt = 0;
        for (std::size_t i = 0; i < n; ++i) {
            float sum = 0;
            for (const auto& clip : clips) sum += clip->samples()[i];
            if (std::fabs(sum) < 0.05f) continue;  // too quiet to read the gain from
            const float gain = out[i + kDelay] / sum;
            ASSERT_LE(gain, 1.0f + 1e-6f) << i;
            if (last >= 0) steepest = std::max(steepest, std::fabs(gain - last) / static_cast<float>(i - lastAt));
            last = gain;
            lastAt = i;
        }
        EXPECT_LT(steepest, 0.02f) << "the gain's largest step from one sample to the next";
    }
}

TEST(AudioMix, TheLimiterLeavesQuietSoundAsItIsAndLetsGoAfterALoudPart) {
    // A quiet tone alone passes sample for sample, only delayed.
    auto tone = platform::AudioClip::generate(
        "tone", 0.3, [](double t) { return 0.5f * static_cast<float>(std::sin(2 * M_PI * 300 * t)); });
    AudioMixer quiet;
    quiet.add(tone, 1.0f, false);
    const std::vector<float> same = throughMixer(quiet, tone->sampleCount() + kDelay);
    for (std::size_t i = 0; i < tone->sampleCount(); ++i) ASSERT_EQ(same[kDelay + i], tone->samples()[i]) << i;
    EXPECT_EQ(quiet.deepestGain(), 1.0f);

    // A blast over the tone brings the tone down with it; a second after the blast it is back
    // at its own level.
    auto bed = platform::AudioClip::generate(
        "bed", 2.0, [](double t) { return 0.5f * static_cast<float>(std::sin(2 * M_PI * 300 * t)); });
    auto blast = platform::AudioClip::generate("blast", 0.3, [](double t) { return t < 0.1 ? 1.0f : 0.0f; });
    AudioMixer loud;
    loud.add(bed, 1.0f, false);
    loud.add(blast, 1.0f, false);
    const std::vector<float> out = throughMixer(loud, bed->sampleCount() + kDelay);
    EXPECT_LT(loud.deepestGain(), 0.6f) << "the blast and the tone sum to 1.5";
    EXPECT_LE(peakOf(out), kMinusOneDb);
    const std::size_t second = platform::AudioClip::kSampleRate;
    const std::vector<float> later(out.begin() + static_cast<long>(kDelay + second + second / 10), out.end());
    EXPECT_NEAR(peakOf(later), 0.5f, 0.005f);
}

TEST(AudioMix, GeneratedClipSamplesTheFunctionAt44100Hz) {
    auto tone = platform::AudioClip::generate(
        "tone", 0.5, [](double t) { return static_cast<float>(std::sin(2 * M_PI * 441 * t)); });
    EXPECT_EQ(tone->sampleCount(), 22050u);
    EXPECT_DOUBLE_EQ(tone->length(), 0.5);
    EXPECT_NEAR(tone->samples()[25], 1.0f, 1e-5f);  // a quarter period of 441 Hz is 25 samples
    auto wild = platform::AudioClip::generate("wild", 0.001, [](double t) { return t > 0 ? NAN : 7.0f; });
    EXPECT_EQ(wild->samples()[0], 1.0f);
    EXPECT_EQ(wild->samples()[1], 0.0f);
}

}  // namespace

TEST(AudioMix, AdvancingWithoutSoundEndsAndLoopsVoicesLikeMixing) {
    // Two mixers fed the same voices: one sums sound, the other only advances.
    auto shot = constantClip("shot", 1000, 0.5f);
    auto loop = constantClip("loop", 300, 0.5f);
    AudioMixer mixed, advanced;
    for (AudioMixer* m : {&mixed, &advanced}) {
        m->add(shot, 1, false);
        m->add(loop, 1, true);
    }
    std::vector<float> out(kFrame * 2);
    for (int frame = 0; frame < 3; ++frame) {
        mixed.mix(out.data(), kFrame, 2);
        advanced.advance(kFrame);
        ASSERT_EQ(mixed.voices().size(), advanced.voices().size()) << "frame " << frame;
        for (std::size_t i = 0; i < mixed.voices().size(); ++i)
            EXPECT_EQ(mixed.voices()[i].playhead, advanced.voices()[i].playhead);
    }
    // The one-shot of 1000 samples ended during the second frame; the loop plays on.
    EXPECT_EQ(advanced.voices().size(), 1u);
}
