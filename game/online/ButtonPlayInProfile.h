#pragma once
// The profile's play button: the very first play of a new player, on stage 1.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonPlayInProfile : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonPlayInProfile"; }
    void OnClick();
};

}  // namespace game
