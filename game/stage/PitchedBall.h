#pragma once
// What the stage's own parts read and set of the ball in play, whichever behaviour flies it:
// the stage ball `Ball`, or the extra stage's variant of it in game/special. The driver's
// release starts the pitch's clock, the bot times its swing by it and waits for the hit.
#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace game {

class PitchedBall : public platform::Behaviour {
public:
    float time = 0;        // since the release of the current pitch; steers the hit direction
    bool hitFlag = false;  // the current pitch has been hit

    // The whole push of a hit (the sum of its forces, added in one physics step) when the bat
    // meets the ball at ball time `t` with the power slider at `slider`, for a ball whose hit
    // has no random part; none for a ball whose hit has one (the stage ball). The bot aims by it.
    virtual std::optional<platform::Vec3> steadyHitForce(float /*t*/, float /*slider*/) const { return std::nullopt; }
};

}  // namespace game
