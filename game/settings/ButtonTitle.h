#pragma once
// A title button: back to the home screen "StartingScene", as the home button.
//
// Scene: a button with this behaviour, its clicks sent to OnClick (kit::wireClick). A build
// without the scene logs it and the player stays.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonTitle : public platform::Behaviour {
public:
    ButtonTitle();
    std::string className() const override { return "ButtonTitle"; }
    void OnClick();
};

}  // namespace game
