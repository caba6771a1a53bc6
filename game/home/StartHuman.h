#pragma once
// The heroine's cheer on the home screen: every 5 to 10 s (the first after 5 s) she cheers
// for a second ("Joy" on her animator).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Animator;
}

namespace game {

class StartHuman : public platform::Behaviour {
public:
    StartHuman();
    std::string className() const override { return "StartHuman"; }
    void start() override;
    void update() override;

    // Deferred call: ends the cheer.
    void JoyFalse();

    platform::Handle<platform::Animator> anim;  // on the same object
    float time = 0;                             // seconds since the last cheer
    float limit = 5;                            // seconds until the next

    static constexpr float kCheerSeconds = 1.0f;
};

}  // namespace game
