#pragma once
// The arrows between the two profile pages, told apart by their object's name:
// "RightButton" opens "ProfileScene2", "LeftButton" "ProfileScene"; any other name does nothing.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ProfileArrowButton : public platform::Behaviour {
public:
    std::string className() const override { return "ProfileArrowButton"; }
    void OnClick();
};

}  // namespace game
