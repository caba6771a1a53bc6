#pragma once
// The title screen: the first tap anywhere plays the tap sound (when sound effects are on) and
// loads the home screen a second later; later taps are ignored. The Android back key quits.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class AudioClip;
class AudioSource;
} // namespace platform

namespace game {

class TouchScreen : public platform::Behaviour {
public:
    TouchScreen();
    std::string className() const override { return "TouchScreen"; }
    void start() override;
    void update() override;

    // Deferred call: loads "StartingScene".
    void ChangeScene();

    std::shared_ptr<platform::AudioClip> sound1;        // the tap sound (scene data)
    platform::Handle<platform::AudioSource> audioSource;  // on the same object
    bool flag = true;                                   // the first tap is still to come

    static constexpr float kChangeDelay = 1.0f;
};

} // namespace game
