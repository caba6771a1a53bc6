#pragma once
// The boss ship turning about its own z, 10 degrees a second.
#include "platform/engine/Behaviour.h"

namespace game {

class RotateBoss : public platform::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 10.0f;
    void update() override;
};

}  // namespace game
