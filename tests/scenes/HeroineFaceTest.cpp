// The heroine's face in the game's own scenes: her animations and her voice reach her drawn
// face through the bridge, and her lip sync hears each vowel of her voice as that vowel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/avatar/ExpressionProxy.h"
#include "platform/avatar/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"

namespace {

using platform::ExpressionProxy;

TEST(HeroineFace, HerGreetingSmilesHerShoutMovesHerLipsAndHerLipsCloseAfter) {
    auto engine = platform::EngineSetup::headless().with(~platform::Systems::Backend).build();
    platform::Engine& e = *engine;
    platform::StaticFields::resetAll();
    scenes::registerAll(e);
    e.loadScene("MainScene");
    e.frame();
    platform::SceneObject* heroine = e.find("Humanoid");
    ASSERT_TRUE(heroine);
    auto* face = heroine->getComponent<ExpressionProxy>();
    ASSERT_TRUE(face);
    platform::SceneObject* eye = heroine->findDescendant("LeftEye");
    const float openEye = eye->transform().localScale().y;

    // The greeting ("Ok", from 0.5 s) smiles; her shout comes 0.6 s into it.
    float joy = 0, mouth = 0;
    while (e.time().time < 1.9) {
        e.frame();
        joy = std::max(joy, face->value("Joy"));
        for (auto v : platform::kVisemes) mouth = std::max(mouth, face->value(v));
    }
    EXPECT_FLOAT_EQ(joy, 1.0f);
    EXPECT_GT(mouth, 0.3f) << "her lips moved with her shout";
    EXPECT_LT(eye->transform().localScale().y, openEye) << "smiling eyes on her drawn face";
    e.runSeconds(1.5);
    for (auto v : platform::kVisemes) EXPECT_EQ(face->value(v), 0.0f) << v;
    EXPECT_EQ(face->value("Joy"), 0.0f) << "the greeting is over";
    platform::StaticFields::resetAll();
}

TEST(HeroineFace, HerLipSyncHearsEachVowelOfHerVoice) {
    const char* voices[] = {"voiceA", "voiceI", "voiceU", "voiceE", "voiceO"};
    for (std::size_t v = 0; v < 5; ++v) {
        SCOPED_TRACE(voices[v]);
        const auto clip = scenes::SoundBank::clip(voices[v]);
        ASSERT_TRUE(clip);
        const auto& s = clip->samples();
        int right = 0, windows = 0;
        // Every frame's window of the sustained vowel (after its attack, before its release).
        for (std::size_t at = 4410; at + 735 < s.size() - 5292; at += 735, ++windows) {
            const platform::VoiceShape shape =
                platform::analyseVoice(s.data() + at, 735, platform::AudioClip::kSampleRate);
            const auto best = std::max_element(shape.visemes.begin(), shape.visemes.end()) - shape.visemes.begin();
            right += static_cast<std::size_t>(best) == v;
        }
        EXPECT_EQ(right, windows);
        EXPECT_GT(windows, 30);
    }
}

}  // namespace
