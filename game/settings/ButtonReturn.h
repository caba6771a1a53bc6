#pragma once
// The credits' return button, by the active scene: in "EndRoll" it removes the music object
// "BGM" (if any) and goes home; in "EndRoll2" it only asks the credits to leave
// (`EndRoll2.endFlag`), which then fade out and go home by themselves; anywhere else it goes
// home.
//
// Scene: a button with this behaviour, its clicks sent to OnClick.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonReturn : public platform::Behaviour {
public:
    ButtonReturn();
    std::string className() const override { return "ButtonReturn"; }
    void OnClick();
};

}  // namespace game
