#pragma once
// Keyboard practice sound: while the left-arrow key is held, the swing sound plays each frame.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class SoundSwing : public platform::Behaviour {
public:
    std::string className() const override { return "SoundSwing"; }
    void start() override;
    void update() override;

    platform::Handle<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> sound1;  // swing (scene data)
};

}  // namespace game
