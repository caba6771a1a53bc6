#include "game/progress/VideoChangeScript.h"

#include "game/progress/StageSelectManager.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

VideoChangeScript::VideoChangeScript() {
    BB_EXPOSE(OnClick);
}

// Found while every arrow is still shown: the scene-start steps may hide it.
void VideoChangeScript::awake() {
    leftArrow = engine().find("Canvas/Button");
}

void VideoChangeScript::start() {
    auto& e = engine();
    FindLabels();

    const StoredSettings settings(e);
    const int k = StageSelectManager::stageNum;
    // Shown exactly while the stage after the shown one is open; never before the first play.
    const bool hide =
        settings.get(StageTable::row(1).playsKey()) == 0 || (StageTable::Valid(k) && !nextOpen(settings, k));
    if (hide) sceneObject().setActive(false);
}

bool VideoChangeScript::nextOpen(const StoredSettings& settings, int k) {
    return StageTable::Unlocked(settings, k + 1);
}

void VideoChangeScript::OnClick() {
    auto& e = engine();
    const int k = StageSelectManager::stageNum;
    if (k < 1 || !StageTable::Valid(k) || !StageTable::Valid(k + 1)) return;

    ShowStage(k + 1);
    StageSelectManager::stageNum = k + 1;
    if (k == 1 && leftArrow) leftArrow->setActive(true);

    // After the last stage there is nothing further; elsewhere the arrow waits for the new
    // stage to have been played.
    if (!nextOpen(StoredSettings(e), k + 1)) sceneObject().setActive(false);
}

}  // namespace game
