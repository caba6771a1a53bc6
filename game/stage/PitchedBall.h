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

    // The driver's release: the pitch's clock starts again, and the pitch is in the air.
    void release() {
        time = 0;
        released_ = true;
    }
    // A released pitch is on its way: neither hit nor back at rest. What the player is shown of
    // a pitch (a swing at it, its timing cue) belongs to this; no rule reads it.
    bool pitchInAir() const { return released_ && !hitFlag; }

    // The whole push of a hit (the sum of its forces, added in one physics step) when the bat
    // meets the ball at ball time `t` with the power slider at `slider`, for a ball whose hit
    // has no random part; none for a ball whose hit has one (the stage ball). The bot aims by it.
    virtual std::optional<platform::Vec3> steadyHitForce(float /*t*/, float /*slider*/) const { return std::nullopt; }

protected:
    // The ball is back at rest: no pitch of it is in the air until the next release.
    void settle() { released_ = false; }

private:
    bool released_ = false;
};

}  // namespace game
