/*
 * Scales each turn by the frame time: a 0.02 s frame adds 0.2 degrees.
 */
#include "game/targets/RotateBoss.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void RotateBoss::update() {
    transform().rotate({0, 0, 1}, kDegreesPerSecond * engine().deltaTime(), platform::Space::Self);
}

}  // namespace game
