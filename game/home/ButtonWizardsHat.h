#pragma once
// The costume room's button for "WizardsHat" (hat code 3): see HatButton.
#include <string>

#include "game/home/HatButton.h"

namespace game {

class ButtonWizardsHat : public HatButton {
public:
    ButtonWizardsHat() : HatButton(3) {}
    std::string className() const override { return "ButtonWizardsHat"; }
};

}  // namespace game
