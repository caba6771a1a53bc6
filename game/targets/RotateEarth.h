#pragma once
// The Earth turning about its own y, 5 degrees a second.
#include "platform/engine/Behaviour.h"

namespace game {

class RotateEarth : public platform::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 5.0f;
    void update() override;
};

}  // namespace game
