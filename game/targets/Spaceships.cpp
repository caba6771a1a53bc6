/*
 * Update steps along the object's own axis but tests world z, so the position saved by start comes
 * back only if the heading lowers world z.
 */
#include "game/targets/Spaceships.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void Spaceships::start() {
    startPos = transform().position();
}

void Spaceships::update() {
    transform().translate({0, 0, -kSpeed * engine().deltaTime()}, platform::Space::Self);
    if (transform().position().z < kTurnBackZ) transform().setPosition(startPos);
}

}  // namespace game
