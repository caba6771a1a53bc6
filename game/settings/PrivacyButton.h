#pragma once
// The privacy button: opens the privacy notice "PrivacyScene".
//
// Scene: a button with this behaviour, its clicks sent to OnClick (kit::wireClick). A build
// without the scene logs it and the player stays.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class PrivacyButton : public platform::Behaviour {
public:
    PrivacyButton();
    std::string className() const override { return "PrivacyButton"; }
    void OnClick();
};

}  // namespace game
