#pragma once
// The two buttons of the home screen's "quit the game?" panel on the desktop, told apart by
// their object's name: "QuitYesButton" quits, "QuitNoButton" closes the panel it sits in,
// "QuitPanel".
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonQuit : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonQuit"; }
    void OnClick();

    static constexpr const char* kPanelName = "QuitPanel";
};

}  // namespace game
