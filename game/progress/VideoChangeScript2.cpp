/*
 * Steps the stage select back by one: a click shows the stage below the shared
 * StageSelectManager::stageNum, then stores that number. The arrow hides its own object at stage
 * 1, both at start and after a click that lands there.
 */
#include "game/progress/VideoChangeScript2.h"

#include "game/progress/StageSelectManager.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

VideoChangeScript2::VideoChangeScript2() {
    BB_EXPOSE(OnClick);
}

// Found while every arrow is still shown: the scene-start steps may hide it.
void VideoChangeScript2::awake() {
    rightArrow = engine().find("Canvas/Button (1)");
}

void VideoChangeScript2::start() {
    FindLabels();
    if (StageSelectManager::stageNum == 1) sceneObject().setActive(false);
}

void VideoChangeScript2::OnClick() {
    const int k = StageSelectManager::stageNum;
    // At k = 1 there is no earlier stage, so the click changes nothing.
    if (k < 2 || !StageTable::Valid(k) || !StageTable::Valid(k - 1)) return;

    ShowStage(k - 1);
    StageSelectManager::stageNum = k - 1;
    if (rightArrow) rightArrow->setActive(true);
    if (k - 1 == 1) sceneObject().setActive(false);
}

}  // namespace game
