/*
 * Each frame the camera's position is rebuilt from its target: a target at z 5 puts it at z 2.29.
 */
#include "game/home/FittingCamera.h"

namespace game {

void FittingCamera::update() {
    platform::SceneObject* t = tovia.get();
    if (!t) return;
    const platform::Vec3 target = t->transform().position();
    platform::Transform& self = transform();
    self.setPosition({target.x, self.position().y, target.z - kBehind});
}

}  // namespace game
