/*
 * Grades a play by its stage row's two medal limits and shows the matching picture, through static
 * functions that GradeWords also uses.
 */
#include "game/progress/ResultFrontImage.h"

#include "game/progress/StageSelectManager.h"
#include "game/state/PlayRecord.h"
#include "game/state/StageTable.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

int ResultFrontImage::Grade(int32_t stageNum, int32_t point) {
    const StageTable::Row& stage = StageTable::row(stageNum);
    if (!stage.ranked()) return 0;
    // Tested from the top down with inclusive limits: points equal to the high limit give 3, and
    // anything under the middle one gives 1, even 0 points.
    return point >= stage.medals.high ? 3 : point >= stage.medals.middle ? 2 : 1;
}

int32_t ResultFrontImage::GradeFloor(int32_t stageNum, int grade) {
    const StageTable::Row& stage = StageTable::row(stageNum);
    if (!stage.ranked()) return 0;
    return grade == 2 ? stage.medals.middle : grade == 3 ? stage.medals.high : 0;
}

void ResultFrontImage::start() {
    auto* picture = sceneObject().getComponent<platform::Image>();
    if (!picture) return;
    switch (Grade(StageSelectManager::stageNum, PlayRecord::point)) {
    case 1:
        picture->setPicture(image);
        break;
    case 2:
        picture->setPicture(image2);
        break;
    case 3:
        picture->setPicture(image3);
        break;
    // Grade 0, an unranked stage, keeps the picture already set.
    default:
        break;
    }
}

}  // namespace game
