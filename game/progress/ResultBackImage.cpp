#include "game/progress/ResultBackImage.h"

#include "game/progress/StageSelectManager.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

void ResultBackImage::start() {
    auto& e = engine();
    auto* picture = sceneObject().getComponent<platform::Image>();
    // The ending follows the extra stage: its count of plays is the ending's.
    if (StoredSettings(e).get(StageTable::forScene(Scenes::Extra).playsKey()) <= 0) {
        const StageTable::Row& played = StageTable::row(StageSelectManager::stageNum);
        if (picture && played.ranked()) picture->setPicture(std::string(played.resultPicture));
        return;
    }
    // Any stage's, one as likely as another (the range leaves out its upper end).
    const auto rows = StageTable::rows();
    const int k = e.random().range(1, static_cast<int>(rows.size()) + 1);
    if (picture) picture->setPicture(std::string(rows[static_cast<std::size_t>(k - 1)].resultPicture));
}

}  // namespace game
