#pragma once
// The retire buttons: "RetireButton" opens the confirmation panel, "RetireYesButton" abandons
// the play for the stage select, "RetireNoButton" closes the panel (the clock keeps running).
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonRetire : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonRetire"; }
    void OnClick();
};

}  // namespace game
