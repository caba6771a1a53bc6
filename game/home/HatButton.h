#pragma once
// The costume room's hat buttons: each takes off the hat worn, puts on its own (none for the
// no-hat button) and stores it as "hat" at once. Pressing the button of the hat worn takes it
// off and puts it on again: it stays worn.
//
// Scene: one of NonHatButton, SombreroHatButton, ButtonTopHat, ButtonWizardsHat,
// ButtonBaseballHat, ButtonChristmasHat on each hat button, in a room with FittingGameManager.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class HatButton : public platform::Behaviour {
public:
    explicit HatButton(int code) : code_(code) {}
    void OnClick();
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace game
