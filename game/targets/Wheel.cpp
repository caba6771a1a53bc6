/*
 * Adds a fixed step per frame, so a full turn takes 1200 frames.
 */
#include "game/targets/Wheel.h"

#include "platform/engine/Transform.h"

namespace game {

void Wheel::update() {
    transform().rotate({0, 0, kDegreesPerFrame});
}

}  // namespace game
