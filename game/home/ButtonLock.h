#pragma once
// A locked uniform slot's lock button: opens the question panel "Canvas/LockPanel" and notes
// which slot the player asked for (`FittingGameManager::buttonNum`, by the button's own name
// "LockButton8" to "LockButton11"; another name leaves it as it is).
//
// Scene: each "Canvas/Scroll View/Viewport/Content/LockButtonN", its clicks sent to OnClick.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonLock : public platform::Behaviour {
public:
    ButtonLock();
    std::string className() const override { return "ButtonLock"; }
    void OnClick();
};

}  // namespace game
