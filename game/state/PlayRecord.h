#pragma once
// The play record: one play's results, carried from the stage to the result screen. The stage
// driver resets it and the balls feed it; the result screen and the ranking read it. These are
// the stage driver's static fields, listed under "GameManager", which exposes them as
// `GameManager::homerunNum` and so on; the screens after the stage read them here.
#include "platform/engine/StaticFields.h"

namespace game {

struct PlayRecord {
    static platform::StaticField<int> homerunNum;
    static platform::StaticField<int> highDistance;
    static platform::StaticField<int> crushNum;
    static platform::StaticField<int> targetNum;
    static platform::StaticField<int> point;
};

}  // namespace game
