#pragma once
// The Ferris wheel's turn: 0.3 degrees a frame about its own z axis (18 degrees a second at
// the game's 60 frames a second). Per frame, not per second: the wheel keeps that pace on
// every frame, whatever its length.
#include "platform/engine/Behaviour.h"

namespace game {

class Wheel : public platform::Behaviour {
public:
    static constexpr float kDegreesPerFrame = 0.3f;
    void update() override;
};

}  // namespace game
