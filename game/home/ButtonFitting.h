#pragma once
// The home screen's way into the costume room: the new uniforms waiting there count as seen
// (each stage's notice of its uniform at 1, "stage3firstplay" to "stage6firstplay", becomes 2,
// which takes the home screen's badge away), then "FittingScene" is loaded.
//
// Scene: on "Canvas/FittingButton" of the home screen.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonFitting : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonFitting"; }
    void OnClick();
};

}  // namespace game
