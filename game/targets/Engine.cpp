/*
 * Turns a ship part at a rate looked up from its object's name on every update.
 */
#include "game/targets/Engine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

float Engine::RateFor(std::string_view name) {
    if (name == "Core engine") return -100.0f;
    if (name == "upper engine") return 150.0f;
    if (name == "core engine ribs003") return 100.0f;
    return 0.0f;
}

void Engine::update() {
    const float rate = RateFor(sceneObject().name());
    // Scaling by frame time keeps the speed independent of frame rate: at -100, a 0.02 s frame
    // turns -2 degrees.
    if (rate != 0) transform().rotate({0, 0, 1}, rate * engine().deltaTime(), platform::Space::Self);
}

}  // namespace game
