#pragma once
// The costume room's button for "SombreroHat" (hat code 1): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class SombreroHatButton : public HatButton {
public:
    SombreroHatButton() : HatButton(1) {}
    std::string className() const override { return "SombreroHatButton"; }
};

}  // namespace game
