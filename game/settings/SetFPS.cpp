/*
 * Hands the engine its target frame rate once, at start.
 */
#include "game/settings/SetFPS.h"

#include "platform/engine/Engine.h"

namespace game {

void SetFPS::start() {
    engine().setTargetFrameRate(kFrameRate);
}

}  // namespace game
