/*
 * Reads the stored best of each ranked stage once at start and writes it to that stage's label.
 */
#include "game/progress/PanelHighscore.h"

#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

void PanelHighscore::start() {
    auto& e = engine();
    const StoredSettings settings(e);
    stageScores.clear();
    for (int32_t n : StageTable::rankedStages()) {
        platform::Handle<platform::Label> label =
            e.findComponent<platform::Label>("Canvas/Panel/Stage" + std::to_string(n) + "Text");
        if (label) label->setText(std::to_string(settings.get(StageTable::row(n).bestKey())) + " score");
        // Pushed even when null, so an index keeps matching its place among the ranked stages.
        stageScores.push_back(label);
    }
}

}  // namespace game
