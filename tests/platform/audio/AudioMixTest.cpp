// What the mixer produces: sums of voices with their volumes and the master volume, live
// volume changes and mute, loops across buffer ends, and 16-bit output with clamping.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixture.h"
#include "platform/audio/AudioMixer.h"

using namespace audiotest;
using platform::AudioMixer;
using platform::AudioSource;

namespace {

constexpr std::size_t kFrame = 735;

// Every sample of frame `frame` (1-based) of the kept stereo output.
void expectFrameLevel(const platform::SilentOutput& out, std::size_t frame, float level) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const auto& s = out.samples();
    ASSERT_GE(s.size(), frame * kFrame * 2);
    for (std::size_t i = (frame - 1) * kFrame * 2; i < frame * kFrame * 2; ++i)
        ASSERT_NEAR(s[i], level, 1e-6f) << "sample " << i;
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
    f.engine.runFrames(4);

    expectFrameLevel(f.out, 1, (0.2f * 0.5f + 0.3f * 0.5f) * 0.8f);
    expectFrameLevel(f.out, 2, 0.2f * 0.5f * 0.8f);  // the one-shot lasted one frame
    expectFrameLevel(f.out, 3, 0.2f * 0.25f * 0.8f);
    expectFrameLevel(f.out, 4, 0.0f);
    EXPECT_TRUE(a->isPlaying());  // muted, not stopped
    EXPECT_EQ(f.out.framesWritten(), 4 * kFrame);
    EXPECT_NEAR(f.out.peak(), 0.2f, 1e-6f);
}

TEST(AudioMix, LoopWrapsInsideABufferAndOneShotStopsAtItsEnd) {
    auto loop = platform::AudioClip::fromSamples("loop", {0.1f, 0.2f, 0.3f});
    auto once = platform::AudioClip::fromSamples("once", {0.05f, 0.05f});
    AudioMixer m;
    const auto loopId = m.add(loop, 1.0f, true);
    const auto onceId = m.add(once, 2.0f, false);
    float out[7];
    m.mix(out, 7, 1);
    const float expected[7] = {0.2f, 0.3f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
    EXPECT_NE(m.find(loopId), nullptr);
    EXPECT_EQ(m.find(loopId)->playhead, 1u);
    EXPECT_EQ(m.find(onceId), nullptr);
}

TEST(AudioMix, Int16OutputIsInterleavedAndClamped) {
    AudioMixer m;
    m.add(platform::AudioClip::fromSamples("x", {0.8f, -0.8f, 0.25f, 0.0f}), 1.0f, false);
    m.add(platform::AudioClip::fromSamples("y", {0.7f, -0.7f, 0.25f}), 1.0f, false);
    std::int16_t out[8];
    m.mixInt16(out, 4, 2);
    const std::int16_t expected[8] = {32767, 32767, -32767, -32767, 16384, 16384, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_TRUE(m.voices().empty());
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
