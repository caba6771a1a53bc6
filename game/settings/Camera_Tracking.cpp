/*
 * Moves and turns its object from the input axes and pointer buttons, along the object's own axes.
 */
#include "game/settings/Camera_Tracking.h"

#if BB_DEBUG_TOOLS
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

void Camera_Tracking::update() {
    auto* input = engine().system<platform::InputSystem>();
    if (!input) return;
    platform::Transform& t = sceneObject().transform();
    // Scaled by frame time, so a full axis at speed 1 moves 0.5 units in half a second.
    const float step = speed * engine().deltaTime();
    t.translate({input->axis("Horizontal") * step, input->axis("Vertical") * step, 0}, platform::Space::Self);
    t.rotate(platform::Vec3{-input->axis("Mouse Y"), input->axis("Mouse X"), 0}, platform::Space::Self);
    // Comes after the turn, so flight follows the new heading; both buttons held cancel out.
    if (input->pointerHeld(0)) t.translate({0, 0, step}, platform::Space::Self);
    if (input->pointerHeld(1)) t.translate({0, 0, -step}, platform::Space::Self);
}

}  // namespace game
#endif
