#pragma once
// The chosen stage, for the whole process: 1..6 the numbered stages, 7 the last stage, 8 the
// extra stage. The stage select's static field, listed under "StageSelectManager", which
// exposes it as `StageSelectManager::stageNum`; the stage drivers, the result screen and the
// ranking read it here.
#include "platform/engine/StaticFields.h"

namespace game {

struct StageChoice {
    static platform::StaticField<int> stageNum;
};

}  // namespace game
