#pragma once
// The costume room's unlock in progress: which locked uniform slot the player asked to open
// with a rewarded video (2 to 5 for "watch2" to "watch5", 0 none). The room sets it to 0 when
// it starts, the lock buttons set it, the video's reward and the video error button read it.
// A static field of the costume room, listed under "FittingGameManager", which exposes it as
// `FittingGameManager::buttonNum` by inheriting this record.
#include "platform/engine/StaticFields.h"

namespace game {

struct FittingValues {
    static platform::StaticField<int> buttonNum;
};

}  // namespace game
