/*
 * Start saves the world position; update steps by frame time, then tests world x and restores only
 * the position, not the rotation.
 */
#include "game/targets/Fighters.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void Fighters::start() {
    startPos = transform().position();
}

void Fighters::update() {
    transform().translate({kSpeed * engine().deltaTime(), 0, 0}, platform::Space::Self);
    if (transform().position().x > kTurnBackX) transform().setPosition(startPos);
}

}  // namespace game
