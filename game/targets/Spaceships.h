#pragma once
// A fleet that flies past the batter and starts over: it moves 10 units per second along its
// own -z, and once its world z is below 20 it is put back where it started.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace game {

class Spaceships : public platform::Behaviour {
public:
    static constexpr float kSpeed = 10.0f;  // units per second, along its own -z
    static constexpr float kTurnBackZ = 20.0f;

    void start() override;
    void update() override;

    platform::Vec3 startPos{};
};

}  // namespace game
