#include "game/state/StageChoice.h"

namespace game {

platform::StaticField<int> StageChoice::stageNum{"StageSelectManager", "stageNum", 1};

}  // namespace game
