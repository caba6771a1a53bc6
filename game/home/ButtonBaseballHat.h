#pragma once
// The costume room's button for "BaseballHat" (hat code 4): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class ButtonBaseballHat : public HatButton {
public:
    ButtonBaseballHat() : HatButton(4) {}
    std::string className() const override { return "ButtonBaseballHat"; }
};

}  // namespace game
