#pragma once
// A home button ("Canvas/HomeButton" of the screens around the stages): back to "StartingScene".
//
// Scene: a button with this behaviour, its clicks sent to OnClick (kit::wireClick). A build
// without the scene logs it and the player stays.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonHome : public platform::Behaviour {
public:
    ButtonHome();
    std::string className() const override { return "ButtonHome"; }
    void OnClick();
};

}  // namespace game
