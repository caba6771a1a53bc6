#pragma once
// Lets the keyboard steer the on-screen joystick on the same object, for desktop players: the
// arrow keys and W A S D push the stick to its rim (two keys at once: the diagonal), and
// letting go of them centres it again. The keys steer only while no pointer holds the stick,
// and a press on the stick takes over from them at once (the input system drives this right
// after it samples the keys, before the pointer goes to the controls).
//
// Scene: next to a Joystick.
#include "platform/engine/Component.h"

namespace platform {

class InputSystem;

class JoystickKeys : public Component {
public:
    // Called by the input system each frame while live.
    void drive(const InputSystem& input);
    // True while the keys hold the stick off centre.
    bool steering() const { return steering_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool steering_ = false;
};

}  // namespace platform
