#pragma once
// The batter "Humanoid": starts her intro, ends it (which lets the driver show the controls)
// and shouts on her animation's cue.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class Hemanoid : public platform::Behaviour {
public:
    static constexpr float kOkDelay = 0.5f;

    Hemanoid();
    std::string className() const override { return "Hemanoid"; }
    void start() override;

    void Ok();
    void Starting();
    void Shout();

    platform::Handle<platform::Animator> anim;
    platform::Handle<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> sound1;  // shout (scene data)
};

}  // namespace game
