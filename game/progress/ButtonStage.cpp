/*
 * Answers a click by loading the stage select, after advancing the shared stage number when the
 * result scene is active.
 */
#include "game/progress/ButtonStage.h"

#include <cstdint>

#include "game/progress/StageSelectManager.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonStage::ButtonStage() {
    BB_EXPOSE(OnClick);
}

void ButtonStage::OnClick() {
    auto& e = engine();
    if (!e.hasScene(Scenes::StageSelect)) {
        SceneGate::Load(e, Scenes::StageSelect, className());
        return;
    }
    // Adding as unsigned wraps at the largest int, where a signed addition would be undefined.
    if (e.activeSceneName() == Scenes::Result)
        StageSelectManager::stageNum =
            static_cast<int>(static_cast<uint32_t>(static_cast<int>(StageSelectManager::stageNum)) + 1u);
    e.loadScene(Scenes::StageSelect);
}

}  // namespace game
