#pragma once
// The heroine's walk in the costume room: while the on-screen joystick is off centre she walks
// at 3 m/s along her facing and turns to the stick's direction (right is +x, up is +z), with
// the animator's "Move" on; her jump, rest and pitching poses hold her still.
//
// Unlike a stick that must be off both axes at once, any push walks her: a stick held straight
// right (the right arrow on a keyboard) walks her to the right.
//
// Scene: on "Humanoid", with her Animator; `_joystick` is the room's joystick.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/Joystick.h"

namespace game {

class FittingTovia : public platform::Behaviour {
public:
    static constexpr float kSpeed = 3.0f;  // m/s

    std::string className() const override { return "FittingTovia"; }
    void start() override;
    void update() override;

    platform::Handle<platform::Joystick> _joystick;
    platform::Handle<platform::Animator> anim;
};

}  // namespace game
