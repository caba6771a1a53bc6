#pragma once
// The lip sync: it listens to a voice (an audio source) and writes lip-shape weights, 0 to 100,
// into blend-shape channels of a renderer, one channel per lip shape by index (set on it in the
// scene: which channel of the renderer each of "A", "I", "U", "E", "O" goes to).
//
// Each frame (step 8, after the animations; AvatarSystem) it reads the samples the source's
// voices will play in this frame, finds the two strongest resonances of the sound in its
// spectrum (200 to 2600 Hz), and scores each vowel by how near its own two lie:
//   "A" 800 / 1200 Hz, "I" 300 / 2300, "U" 300 / 1200, "E" 500 / 1900, "O" 500 / 800.
// The loudness opens the mouth, the scores share it out; the weights rise within a few
// hundredths of a second and fall a little slower, so the lips move like a speaker's. While
// nothing sounds the weights fall to 0. Disabled, it writes nothing and the channels keep what
// they have.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/avatar/SkinnedMeshRenderer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class AudioSystem;

// The lip shapes, in this order everywhere.
inline constexpr std::array<std::string_view, 5> kVisemes{"A", "I", "U", "E", "O"};

struct VoiceShape {
    float level = 0;                 // 0 (quiet) .. 1 (a full voice)
    std::array<float, 5> visemes{};  // by kVisemes, each 0..1, summing to `level`
};

// The lip shape of one window of mono samples at `sampleRate`.
VoiceShape analyseVoice(const float* samples, std::size_t count, int sampleRate);

class LipSyncMorphTarget : public Component {
public:
    // The renderer whose channels receive the weights; none: nothing is written.
    SkinnedMeshRenderer* skinnedMeshRenderer() const { return renderer_.get(); }
    void setSkinnedMeshRenderer(SkinnedMeshRenderer* r) { renderer_ = r; }
    // The voice listened to; none: the audio source on the same object.
    AudioSource* source() const;
    void setSource(AudioSource* s) { source_ = s; }

    // Channel index of the renderer for each lip shape (by kVisemes); -1: not written.
    std::array<int, 5> visemeToBlendTargets{-1, -1, -1, -1, -1};
    // Seconds for a weight to go most of the way up, and down.
    float attackSeconds = 0.03f;
    float releaseSeconds = 0.08f;

    // The weights written last (0..100, by kVisemes).
    const std::array<float, 5>& weights() const { return weights_; }

    // One frame of `dt` seconds: what the voice plays now becomes the lip shapes.
    void process(AudioSystem* audio, float dt);

    // The first lip sync of the scene in hierarchy order on an active object, enabled or not,
    // or none.
    static LipSyncMorphTarget* findFirst(const Engine& engine);

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Handle<SkinnedMeshRenderer> renderer_;
    Handle<AudioSource> source_;
    std::array<float, 5> weights_{};
};

}  // namespace platform
