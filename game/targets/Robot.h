#pragma once
// The robot pitcher of the robot stage. It waits until the fleeing pitcher has run past it,
// then walks along its heading to the mound, where it stands at `targetPos` facing the batter;
// the stage driver brings the batting controls back once `isStop` is false.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace game {

class Robot : public platform::Behaviour {
public:
    static constexpr float kWalkSpeed = 3.0f;       // units per second
    static constexpr float kArriveDistance = 0.5f;  // this near the mound counts as there
    static constexpr platform::Vec3 kMound{1.0f, 0.0f, 10.08f};
    static constexpr platform::Vec3 kMoundEuler{0.0f, -90.0f, 0.0f};

    Robot();
    std::string className() const override { return "Robot"; }
    void start() override;
    void update() override;

    // Animation event: the robot has stopped.
    void Stop();

    platform::ObjectRef pit;  // the pitcher, "Humanoid2"
    platform::Vec3 targetPos = kMound;
    bool isStop = true;  // still on its way to the mound
    bool flag = true;    // the walk animation is not started yet
};

}  // namespace game
