// The lip sync hears which vowel a voice makes and writes it into the renderer's channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/avatar/AvatarSystem.h"
#include "platform/avatar/BlendShapeMesh.h"
#include "platform/avatar/LipSync.h"
#include "platform/avatar/SkinnedMeshRenderer.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;

constexpr double kTau = 6.283185307179586;

// A vowel as its two resonances, each a tone, at `amplitude`.
std::vector<float> vowel(double f1, double f2, double seconds, float amplitude) {
    std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / AudioClip::kSampleRate;
        s[i] = amplitude * static_cast<float>(0.5 * std::sin(kTau * f1 * t) + 0.5 * std::sin(kTau * f2 * t));
    }
    return s;
}

// A voiced buzz (a pulse train at `pitch` Hz) through two resonators side by side, the way a
// throat shapes a vowel.
std::vector<float> spoken(double f1, double f2, double seconds, int pitch = 140) {
    const int rate = AudioClip::kSampleRate;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    auto resonator = [](double f) {
        const double r = std::exp(-kTau / 2 * 100 / rate);
        return std::array<double, 2>{2 * r * std::cos(kTau * f / rate), -r * r};
    };
    auto a = resonator(f1), b = resonator(f2);
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double pulse = (i % static_cast<std::size_t>(rate / pitch) == 0) ? 1.0 : 0.0;
        const double y = pulse + a[0] * y1 + a[1] * y2;
        y2 = y1;
        y1 = y;
        const double z = pulse + b[0] * z1 + b[1] * z2;
        z2 = z1;
        z1 = z;
        s[i] = static_cast<float>(y + 0.6 * z);
    }
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    for (float& x : s) x *= 0.4f / peak;
    return s;
}

std::size_t loudest(const VoiceShape& v) {
    return static_cast<std::size_t>(std::max_element(v.visemes.begin(), v.visemes.end()) - v.visemes.begin());
}

struct VowelCase {
    const char* name;
    double f1, f2;
};
constexpr VowelCase kCases[] = {
    {"A", 800, 1200}, {"I", 300, 2300}, {"U", 300, 1200}, {"E", 500, 1900}, {"O", 500, 800}};

TEST(LipSync, EachVowelOpensItsOwnShapeAndSilenceNone) {
    for (std::size_t i = 0; i < 5; ++i) {
        const VowelCase& c = kCases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kVisemes[i], c.name);
        // Two tones at the resonances, and voices from low to high.
        for (const auto& s :
             {vowel(c.f1, c.f2, 1.0 / 60, 0.5f), spoken(c.f1, c.f2, 0.1, 110), spoken(c.f1, c.f2, 0.1, 140),
              spoken(c.f1, c.f2, 0.1, 180), spoken(c.f1, c.f2, 0.1, 220), spoken(c.f1, c.f2, 0.1, 260)}) {
            const std::size_t frame = 735;  // one frame of the game, from the middle of the sound
            const VoiceShape v = analyseVoice(s.data() + (s.size() - frame) / 2, frame, AudioClip::kSampleRate);
            EXPECT_EQ(loudest(v), i);
            EXPECT_GT(v.level, 0.5f);
            float sum = 0;
            for (float w : v.visemes) sum += w;
            EXPECT_NEAR(sum, v.level, 1e-4f);
        }
    }
    const std::vector<float> quiet(735, 0.004f), soft = vowel(800, 1200, 1.0 / 60, 0.05f);
    EXPECT_EQ(analyseVoice(quiet.data(), quiet.size(), AudioClip::kSampleRate).level, 0.0f);
    EXPECT_LT(analyseVoice(soft.data(), soft.size(), AudioClip::kSampleRate).level, 0.3f) << "a soft voice opens less";
    EXPECT_EQ(analyseVoice(nullptr, 0, AudioClip::kSampleRate).level, 0.0f);
}

// A face with its channels, a voice, and the lip sync listening to it.
struct Speaker {
    Engine engine;
    AudioSystem& audio = engine.addSystem<AudioSystem>();
    AvatarSystem& avatar = engine.addSystem<AvatarSystem>();
    SceneObject* head = engine.createObject("Humanoid");
    SkinnedMeshRenderer* smr = nullptr;
    AudioSource* voice = head->addComponent<AudioSource>();
    LipSyncMorphTarget* lips = nullptr;

    Speaker() {
        auto mesh = BlendShapeMesh::make();
        // Channels in the avatar's order: two expressions, then the lip shapes.
        for (const char* n : {"Joy", "Blink", "A", "I", "U", "E", "O"}) mesh->addBlendShapeFrame(n, 1);
        smr = head->addComponent<SkinnedMeshRenderer>(mesh);
        voice->playOnAwake = false;
        lips = engine.createObject("LipSync")->addComponent<LipSyncMorphTarget>();
        lips->setSource(voice);
        lips->setSkinnedMeshRenderer(smr);
        lips->visemeToBlendTargets = {2, 3, 4, 5, 6};
    }
    float channel(int i) const { return smr->getBlendShapeWeight(i); }
};

TEST(LipSync, TheVoiceMovesTheMappedChannelsAndTheyCloseAfterIt) {
    Speaker s;
    s.voice->playOneShot(AudioClip::fromSamples("i", spoken(300, 2300, 0.5)));
    s.engine.runFrames(6);
    EXPECT_GT(s.channel(3), 30.0f) << "\"I\"";
    for (int other : {2, 4, 5, 6}) EXPECT_LT(s.channel(other), s.channel(3)) << other;
    EXPECT_EQ(s.channel(0), 0.0f) << "the expressions are not the lip sync's";
    EXPECT_EQ(s.lips->weights()[1], s.channel(3));

    s.engine.runSeconds(1.0);  // the voice ended
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(s.channel(c), 0.0f) << c;

    // Disabled, it writes nothing: the channels keep what they have.
    s.smr->setBlendShapeWeight(2, 42);
    s.lips->setEnabled(false);
    EXPECT_EQ(s.avatar.lipSyncCount(), 0u);
    s.voice->playOneShot(AudioClip::fromSamples("a", spoken(800, 1200, 0.5)));
    s.engine.runFrames(10);
    EXPECT_EQ(s.channel(2), 42.0f);
    // Enabled again it hears the rest of the voice.
    s.lips->setEnabled(true);
    s.engine.runFrames(6);
    EXPECT_GT(s.channel(2), 30.0f) << "\"A\"";
}

TEST(LipSync, UnmappedShapesAndAMissingRendererWriteNothingAndTheFirstIsFoundDisabledOrNot) {
    Speaker s;
    s.lips->visemeToBlendTargets = {-1, 3, 99, -1, -1};
    s.voice->playOneShot(AudioClip::fromSamples("a", spoken(800, 1200, 0.5)));
    s.engine.runFrames(6);
    EXPECT_EQ(s.channel(2), 0.0f) << "\"A\" goes nowhere";
    EXPECT_GT(s.lips->weights()[0], 30.0f) << "but it is heard";
    s.lips->setSkinnedMeshRenderer(nullptr);
    s.engine.runFrames(6);  // nothing to write to

    s.lips->setEnabled(false);
    EXPECT_EQ(LipSyncMorphTarget::findFirst(s.engine), s.lips);
    s.lips->sceneObject().setActive(false);
    EXPECT_EQ(LipSyncMorphTarget::findFirst(s.engine), nullptr) << "not on an inactive object";
}

}  // namespace
