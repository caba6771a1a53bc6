#pragma once
// The robot pitcher of stage 4 "ZOMBIE": a big composite machine "Robot" with its ball
// "Robot/Sphere" (the stage ball), the `Robot` behaviour that walks it to the mound, and its
// animation controller.
#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace scenes {

// Where the robot waits for the fleeing pitcher, off the left of the batting view on the
// mound's line; its heading (+x) takes it straight to the mound.
inline constexpr platform::Vec3 kRobotWaitPosition{-8.0f, 0.0f, 10.08f};

// The robot's controller: "Wait" (before "Start"), "Walk" (until "Stop"), "Arrive" (it turns to
// face the batter, raising `Stop`), then "Idle", and "Pit" (the throw, released at 2.2 s) from
// "Idle" while "Pit" is set.
std::shared_ptr<platform::AnimatorController> robotController();

// Builds "Robot" at its waiting place with the controller, the `Robot` behaviour and the ball
// "Sphere" in its throwing hand (hidden, carrying the stage ball with its sounds).
platform::SceneObject* buildRobot(platform::Engine& engine);

}  // namespace scenes
