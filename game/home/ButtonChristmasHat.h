#pragma once
// The costume room's button for "ChristmasHat" (hat code 5): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class ButtonChristmasHat : public HatButton {
public:
    ButtonChristmasHat() : HatButton(5) {}
    std::string className() const override { return "ButtonChristmasHat"; }
};

}  // namespace game
