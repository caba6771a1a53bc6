#pragma once
// A laser beam from a ship to a point near the batter, drawn by the object's line renderer:
// point 0 at the ship, point 1 at the far end. Each cycle the beam is off for a second (its far
// end drawn back onto the ship), then comes on aimed at a random point within 3 units of the
// batter (in x and z, at her height) and sweeps 0.05 units per frame towards +x and -z. While
// it is on it asks for `Dest` 2 s ahead in every frame, and every one of those requests falls
// due: the first ends the beam, and each one after it starts the cycle over, so the beam stays
// off until the last of them and comes on again a second later (2 s on, about 3 s off).
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class LineRenderer;
}

namespace game {

class Raser : public platform::Behaviour {
public:
    static constexpr float kOffTime = 1.0f;    // seconds of each cycle before the beam comes on
    static constexpr float kDestDelay = 2.0f;  // `Dest` is asked for this far ahead
    static constexpr float kAimSpread = 3.0f;  // the aim's distance from the batter, per axis
    static constexpr float kDriftPerFrame = 0.05f;

    Raser();

    void start() override;
    void update() override;
    // Starts the next cycle: the beam goes off and the next one gets a new aim.
    void Dest();

    platform::Handle<platform::LineRenderer> line;
    platform::ObjectRef player;
    float time = 0;
    bool flag = true;  // a new aim is due
    platform::Vec3 randomPos{};
    float posX = 0, posZ = 0;
};

}  // namespace game
