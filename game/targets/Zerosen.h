#pragma once
// The fighter plane "zero" that a stage-5 home run sends off: it flies straight on along its
// own forward at 30 units per second and is removed 5 s after it starts.
#include "platform/engine/Behaviour.h"

namespace game {

class Zerosen : public platform::Behaviour {
public:
    static constexpr float kSpeed = 30.0f;    // units per second
    static constexpr float kLifetime = 5.0f;  // seconds after its start

    void start() override;
    void update() override;
};

}  // namespace game
