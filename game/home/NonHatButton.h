#pragma once
// The costume room's button for no hat (hat code 0): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class NonHatButton : public HatButton {
public:
    NonHatButton() : HatButton(0) {}
    std::string className() const override { return "NonHatButton"; }
};

}  // namespace game
