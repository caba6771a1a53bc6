#pragma once
// The camera that follows a batted ball. The object moves every frame; it is seen only while
// its camera component is enabled (the ball switches it on and off).
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace game {

class BallCamera : public platform::Behaviour {
public:
    void start() override;
    void update() override;

    platform::ObjectRef ball;
    platform::ObjectRef ball2;    // only in "MainScene4"
    platform::ObjectRef pitcher;  // only in "MainScene4"
    platform::Vec3 startPos;
    platform::Quat startAngle;

private:
    void follow(platform::SceneObject& target, platform::Vec3 offset, bool look);
};

} // namespace game
