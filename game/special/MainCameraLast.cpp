#include "game/special/MainCameraLast.h"

#include "platform/engine/Engine.h"

namespace game {

void MainCameraLast::start() {
    cube = engine().find("Sky_Cruiser/Body7 (4)");
}

void MainCameraLast::update() {
    // Found once at the start, the part is kept even when the hidden mothership hides it too.
    platform::SceneObject* part = cube.get();
    if (!part) return;
    const float dt = engine().deltaTime();
    platform::Transform& t = transform();
    t.translate({0, -kSinkSpeed * dt, 0}, platform::Space::Self);
    const platform::Vec3 centre = part->transform().position();
    t.rotateAround(centre, platform::Vec3::up(), kTurnSpeed * dt);
    t.lookAt(centre);
}

}  // namespace game
