/*
 * Ignores frame time, so 30 frames a second would give 15 degrees a second.
 */
#include "game/targets/StageRotate.h"

#include "platform/engine/SceneObject.h"

namespace game {

void StageRotate::update() {
    transform().rotate({0, 1, 0}, kDegreesPerFrame, platform::Space::Self);
}

}  // namespace game
