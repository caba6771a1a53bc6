#include "game/targets/Robot.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace game {

Robot::Robot() {
    BB_EXPOSE(Stop);
}

void Robot::start() {
    pit = engine().find("Humanoid2");
    isStop = true;
    flag = true;
}

void Robot::update() {
    platform::SceneObject* pitcher = pit.get();
    platform::Transform& t = transform();
    // The pitcher may be gone from view by now; its place is where it left the field.
    if (!pitcher || !isStop || !(pitcher->transform().position().x < t.position().x)) return;
    auto* anim = sceneObject().getComponent<platform::Animator>();
    if (flag) {
        if (anim) anim->setBool("Start", true);
        flag = false;
    }
    t.setPosition(t.position() + t.forward() * (kWalkSpeed * engine().deltaTime()));
    if (platform::Vec3::distance(t.position(), targetPos) < kArriveDistance) {
        if (anim) anim->setBool("Stop", true);
        isStop = false;
        // Exactly on the mound, whatever the last step overshot.
        t.setPosition(targetPos);
        t.setEulerAngles(kMoundEuler);
    }
}

void Robot::Stop() {
    isStop = false;
}

}  // namespace game
