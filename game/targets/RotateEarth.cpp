/*
 * Scales each turn by the frame time: a 0.02 s frame adds 0.1 degrees.
 */
#include "game/targets/RotateEarth.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void RotateEarth::update() {
    transform().rotate({0, 1, 0}, kDegreesPerSecond * engine().deltaTime(), platform::Space::Self);
}

}  // namespace game
