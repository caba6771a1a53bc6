#pragma once
// The driver of "MainSceneEnd", the first scene of the ending: it counts the finished ending in
// the stored "stage8" as the scene starts, and bursts four very large explosions around the
// goal "Cube": one in the first frame, then 0.5 s, 1 s and 1.5 s later. With the stored "bgm"
// at 0 the scene's music "BGM" is switched off. On Android the back key quits.
//
// Scene: on "GameManager" with an AudioSource, at the height the later bursts are to happen;
// `sound` (the explosion clip) is scene data.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class StageEndGameManager : public platform::Behaviour {
public:
    // How far beside the goal a burst may happen, on x and on z.
    static constexpr float kScatter = 10;
    static constexpr float kBurstDelays[3] = {0.5f, 1.0f, 1.5f};

    StageEndGameManager();
    std::string className() const override { return "StageEndGameManager"; }
    void start() override;
    void update() override;
    void Explosion();

    platform::ObjectRef cube;
    // The resource every burst is made from; empty when the build has none.
    std::string superExplosion;
    std::shared_ptr<platform::AudioClip> sound;
    platform::Handle<platform::AudioSource> audioSource;
    bool explosionFlag = true;

private:
    void playSound();
    void burst(platform::Vec3 at);
};

}  // namespace game
