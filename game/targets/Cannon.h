#pragma once
// A cannon that fires on a 7-second cycle: the muzzle flash "SmallExplosion" shows, the
// cannon ball "Round_shot" is put back at the muzzle, drawn, and launched by a force of
// (0, 800, 800), and the flash is hidden 2 s later. The first shot comes 5 to 7 s into the
// scene (a random start of the cycle), so a battery of cannons does not fire as one.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace game {

class Cannon : public platform::Behaviour {
public:
    static constexpr float kCycle = 7.0f;
    static constexpr float kFlashTime = 2.0f;
    static constexpr float kStartSpread = 2.0f;  // the cycle starts 0 to 2 s in
    static constexpr platform::Vec3 kShot{0, 800, 800};

    Cannon();

    void start() override;
    void update() override;
    void EraceExplosion();

    platform::ObjectRef obj;   // "SmallExplosion", the muzzle flash
    platform::ObjectRef obj2;  // "Round_shot", the cannon ball
    float time = 0;
    platform::Vec3 startPos;  // where the flash is when the scene starts: the muzzle
};

}  // namespace game
