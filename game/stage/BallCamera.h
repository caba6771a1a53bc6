#pragma once
// The camera that follows a batted ball. The object moves every frame; it is seen only while
// its camera component is enabled (the ball switches it on and off). Where it stands and what
// it keeps in view is the stage table's camera rule of the active scene.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace game {

class BallCamera : public platform::Behaviour {
public:
    void start() override;
    void update() override;

    platform::ObjectRef ball;
    platform::ObjectRef ball2;    // only in the robot stage
    platform::ObjectRef pitcher;  // only in the robot stage
    platform::Vec3 startPos;
    platform::Quat startAngle;

private:
    void follow(platform::SceneObject& target, platform::Vec3 offset, bool look);
};

}  // namespace game
