/*
 * Answers both lookups from the stage table, so scene and number cannot disagree.
 */
#include "game/state/Scenes.h"

#include "game/state/StageTable.h"

namespace game {

std::string_view Scenes::stageScene(int32_t stageNum) {
    return StageTable::row(stageNum).scene;
}

int32_t Scenes::stageNumber(std::string_view scene) {
    return StageTable::forScene(scene).number;
}

}  // namespace game
