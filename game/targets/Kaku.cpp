/*
 * Leaves the timing to the engine through one delayed destroy.
 */
#include "game/targets/Kaku.h"

#include "platform/engine/Engine.h"

namespace game {

void Kaku::start() {
    engine().destroy(&sceneObject(), kLifetime);
}

}  // namespace game
