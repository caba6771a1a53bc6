#pragma once
// The credits' leave request: the return button of "EndRoll2" sets it, the credits fade out
// and go home when they see it. The credits' static field, listed under "EndRoll2", which
// exposes it as `EndRoll2::endFlag`; the return button sets it here.
#include "platform/engine/StaticFields.h"

namespace game {

struct CreditsFlags {
    static platform::StaticField<bool> endFlag;
};

}  // namespace game
