#pragma once
// The question panel's buttons, told apart by their own names: "YesButton" asks the rewarded
// video behaviour on "Reward" to play a video, "NoButton" closes "Canvas/LockPanel"; any other
// name does nothing.
//
// Scene: "Canvas/LockPanel/YesButton" and "Canvas/LockPanel/NoButton", clicks sent to OnClick.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonGetCostume : public platform::Behaviour {
public:
    ButtonGetCostume();
    std::string className() const override { return "ButtonGetCostume"; }
    void OnClick();
};

}  // namespace game
