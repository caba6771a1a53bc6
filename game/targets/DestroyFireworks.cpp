/*
 * Schedules the removal once at start, so no update is needed.
 */
#include "game/targets/DestroyFireworks.h"

#include "platform/engine/Engine.h"

namespace game {

void DestroyFireworks::start() {
    engine().destroy(&sceneObject(), kLifetime);
}

}  // namespace game
