/*
 * Registers with the input system while enabled, and on each drive turns the direction keys into a
 * value for the Joystick on the same object.
 */
#include "platform/input/JoystickKeys.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Joystick.h"

namespace platform {

void JoystickKeys::drive(const InputSystem& input) {
    Joystick* stick = sceneObject().getComponent<Joystick>();
    if (!stick || !stick->isActiveAndEnabled() || stick->held()) {
        // Forgetting the push here means a later frame without keys won't zero a value the pointer
        // has set.
        steering_ = false;
        return;
    }
    auto down = [&input](Key k) { return input.keyHeld(k) || input.keyPressed(k); };
    const float h = (down(Key::Right) || down(Key::D) ? 1.0f : 0.0f) - (down(Key::Left) || down(Key::A) ? 1.0f : 0.0f);
    const float v = (down(Key::Up) || down(Key::W) ? 1.0f : 0.0f) - (down(Key::Down) || down(Key::S) ? 1.0f : 0.0f);
    if (h == 0 && v == 0) {
        // Only the keys' own push is taken back: a value set otherwise (a script) stays.
        if (steering_) stick->setValue(0, 0);
        steering_ = false;
        return;
    }
    // Scales the push to length 1: right and up together give about 0.707 on each axis. The early
    // return above rules out a zero length.
    const float m = std::sqrt(h * h + v * v);
    stick->setValue(h / m, v / m);
    steering_ = true;
}

void JoystickKeys::onEnable() {
    if (auto* input = engine().system<InputSystem>()) input->add(this);
}

void JoystickKeys::onDisable() {
    steering_ = false;
    if (auto* input = engine().system<InputSystem>()) input->remove(this);
}

void JoystickKeys::onDestroy() {
    onDisable();
}

}  // namespace platform
