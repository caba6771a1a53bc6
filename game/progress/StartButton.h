#pragma once
// Start button of the stage select and the replay button of the result screen: loads the
// scene of the chosen stage, leaving the menu music behind.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class StartButton : public platform::Behaviour {
public:
    StartButton();

    std::string className() const override { return "StartButton"; }

    void OnClick();
};

}  // namespace game
