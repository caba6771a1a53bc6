/*
 * Places the ball camera each frame by the active stage's rule, either at an offset from a target
 * or at the pose it had at the start. It reads the hit and big-crush flags from the ball and never
 * changes them. When there is no target to follow, the camera stays where it was.
 */
#include "game/stage/BallCamera.h"

#include "game/stage/Ball.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void BallCamera::start() {
    platform::Engine& e = engine();
    ball = e.find("Humanoid2/Sphere");
    if (StageTable::active(e).robot) {
        ball2 = e.find("Robot/Sphere");
        pitcher = e.find("Humanoid2");
    }
    startPos = transform().position();
    startAngle = transform().rotation();
}

void BallCamera::follow(platform::SceneObject& target, platform::Vec3 offset, bool look) {
    // The offset is added in world axes: a target at (10, 5, 0) with offset (0, 2, -5) puts the
    // camera at (10, 7, -5). The move comes before the aim, since the view direction depends on
    // where the camera stands.
    const platform::Vec3 p = target.transform().position();
    transform().setPosition(p + offset);
    if (look) transform().lookAt(p);
}

void BallCamera::update() {
    const StageTable::BallCameraRule& rule = StageTable::active(engine()).camera;
    platform::SceneObject* b = ball.get();
    Ball* behaviour = b ? b->getComponent<Ball>() : nullptr;

    switch (rule.hold) {
    case StageTable::CameraHold::Follow:
        if (b) follow(*b, rule.offset, rule.look);
        return;
    case StageTable::CameraHold::UntilBigCrush:
        // Once the big target is crushed the camera keeps watching its explosion from where it is.
        if (b && !(behaviour && behaviour->tankerFlag)) follow(*b, rule.offset, rule.look);
        return;
    case StageTable::CameraHold::RobotOnceGone: {
        // An inactive or missing pitcher hands the view to the robot's ball.
        platform::SceneObject* target = pitcher && pitcher->activeInHierarchy() ? b : ball2.get();
        if (target) follow(*target, rule.offset, rule.look);
        return;
    }
    case StageTable::CameraHold::StartUntilHit:
        if (behaviour && behaviour->hitFlag) {
            follow(*b, rule.offset, rule.look);
        } else {
            // Written every frame, so the camera returns by itself once ResetAll clears the hit
            // flag.
            transform().setPosition(startPos);
            transform().setRotation(startAngle);
        }
        return;
    }
}

}  // namespace game
