#pragma once
// Opens the stage select. From the result screen it moves the chosen stage on by one first,
// so the player lands on the stage that the play just unlocked.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonStage : public platform::Behaviour {
public:
    ButtonStage();

    std::string className() const override { return "ButtonStage"; }

    void OnClick();
};

}  // namespace game
