/*
 * Start books the removal and update moves by frame time, so the flight covers about 150 units in
 * all.
 */
#include "game/targets/Zerosen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void Zerosen::start() {
    engine().destroy(&sceneObject(), kLifetime);
}

void Zerosen::update() {
    transform().translate({0, 0, kSpeed * engine().deltaTime()}, platform::Space::Self);
}

}  // namespace game
