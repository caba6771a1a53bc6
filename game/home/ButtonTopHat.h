#pragma once
// The costume room's button for "TopHat" (hat code 2): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class ButtonTopHat : public HatButton {
public:
    ButtonTopHat() : HatButton(2) {}
    std::string className() const override { return "ButtonTopHat"; }
};

}  // namespace game
