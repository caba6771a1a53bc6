/*
 * Looks up the stage labels and hands them, with the picture, to the stage table to fill.
 */
#include "game/progress/StageView.h"

#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

void StageView::FindLabels() {
    stage = engine().findComponent<platform::Label>("Canvas/StageTMP");
    stageName = engine().findComponent<platform::Label>("Canvas/StageNameTMP");
}

// Uses the labels as FindLabels left them, so that must run first.
void StageView::ShowStage(int k) {
    StageTable::Show(k, engine().findComponent<platform::Image>("Canvas/StageImage"), stage, stageName);
}

}  // namespace game
