#include "game/state/StageChoice.h"

#include <string>

#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"

namespace game {

platform::StaticField<int> StageChoice::stageNum{"StageSelectManager", "stageNum", 1};

void StageChoice::FollowScene(platform::Engine& engine) {
    const std::string& scene = engine.activeSceneName();
    // Stage 7's closing scenes belong to it: their driver counts stage 7 and moves on from it.
    const int32_t stage = scene == Scenes::Last2 || scene == Scenes::Last3 ? StageTable::forScene(Scenes::Last).number
                                                                           : StageTable::forScene(scene).number;
    if (stage == 0 || stageNum == stage) return;
    engine.log().info("StageSelectManager", "'" + scene + "' was loaded directly: it plays as stage " +
                                                std::to_string(stage) + ", not " + std::to_string(stageNum.get()));
    stageNum = stage;
}

}  // namespace game
