#pragma once
// Fighters that cross the sky and start over: they move 8 units per second along their own
// +x, and once their world x is above 60 they are put back where they started.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace game {

class Fighters : public platform::Behaviour {
public:
    static constexpr float kSpeed = 8.0f;  // units per second, along its own +x
    static constexpr float kTurnBackX = 60.0f;

    void start() override;
    void update() override;

    platform::Vec3 startPos{};
};

}  // namespace game
