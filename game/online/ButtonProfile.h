#pragma once
// The home screen's profile button: one more profile visit ("watch"), then the profile.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonProfile : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonProfile"; }
    void OnClick();
};

}  // namespace game
