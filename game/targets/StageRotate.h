#pragma once
// The stage that turns: 0.5 degrees about its own y in every frame, not scaled by the frame
// time (30 degrees a second at the game's 60 frames).
#include "platform/engine/Behaviour.h"

namespace game {

class StageRotate : public platform::Behaviour {
public:
    static constexpr float kDegreesPerFrame = 0.5f;
    void update() override;
};

}  // namespace game
