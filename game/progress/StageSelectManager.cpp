#include "game/progress/StageSelectManager.h"

namespace game {

platform::StaticField<int> StageSelectManager::stageNum{"StageSelectManager", "stageNum", 1};

StageSelectManager::StageSelectManager() = default;

void StageSelectManager::start() {}

void StageSelectManager::update() {}

} // namespace game
