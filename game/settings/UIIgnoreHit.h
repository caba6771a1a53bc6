#pragma once
// A button that is never hit: touches pass through it to what lies behind, and it never counts
// as the control under the pointer (the home screen's tap-outside test looks through it).
//
// Scene: added in place of a plain Button (`addComponent<game::UIIgnoreHit>()`).
#include "platform/ui/Button.h"

namespace game {

class UIIgnoreHit : public platform::Button {
public:
    UIIgnoreHit() { setIgnoresHits(true); }
};

}  // namespace game
