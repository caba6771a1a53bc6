#pragma once
// A caption that slides to the right while `flag` is set (with a pause between 1 s and 2 s
// after it starts moving) and goes back to its start once it has reached x = 800.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace game {

class HomeranText : public platform::Behaviour {
public:
    static constexpr float kSpeed = 220.0f;
    static constexpr float kEndX = 800.0f;

    void start() override;
    void update() override;

    bool flag = false;
    platform::Vec3 startPos;
    // Seconds since the caption started moving.
    float moveTime = 0;
};

}  // namespace game
