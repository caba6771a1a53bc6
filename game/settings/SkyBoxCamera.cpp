/*
 * Turns by a fixed angle per frame: 0.6 degrees a second at 60 frames.
 */
#include "game/settings/SkyBoxCamera.h"

#include "platform/engine/SceneObject.h"

namespace game {

void SkyBoxCamera::update() {
    sceneObject().transform().rotate(platform::Vec3::right(), kDegreesPerFrame, platform::Space::Self);
}

}  // namespace game
