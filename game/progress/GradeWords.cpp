/*
 * Turns the stage number and points into two bilingual lines once at start, asking
 * ResultFrontImage for both the grade and its limits, so words and picture follow the same
 * thresholds. The two labels are looked up separately, so a missing one does not stop the other.
 */
#include "game/progress/GradeWords.h"

#include "game/progress/ResultFrontImage.h"
#include "game/progress/StageSelectManager.h"
#include "game/state/PlayRecord.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace game {

namespace {

// 20000 -> "20,000": the English line groups its thousands; the Japanese one writes the
// number plain, as the result's rows do.
std::string grouped(int32_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: for 20000 that holds at i = 2. The test i > 0 keeps 100 from becoming ",100".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string GradeWords::MedalText(int32_t stageNum, int32_t point) {
    switch (ResultFrontImage::Grade(stageNum, point)) {
    case 1:
        return "銅メダル  BRONZE";
    case 2:
        return "銀メダル  SILVER";
    case 3:
        return "金メダル  GOLD";
    default:
        return "";
    }
}

std::string GradeWords::BandText(int32_t stageNum, int32_t point) {
    const int grade = ResultFrontImage::Grade(stageNum, point);
    if (grade == 0) return "";
    // GradeFloor gives 0 for grade 1, so bronze names the next goal instead of its own floor.
    if (grade == 1) {
        const int32_t silver = ResultFrontImage::GradeFloor(stageNum, 2);
        return "銀メダルは" + std::to_string(silver) + "点から / silver from " + grouped(silver) + " points";
    }
    const int32_t floor = ResultFrontImage::GradeFloor(stageNum, grade);
    return std::to_string(floor) + "点以上 / " + grouped(floor) + " points or more";
}

void GradeWords::start() {
    const int32_t stage = StageSelectManager::stageNum, point = PlayRecord::point;
    if (auto* o = sceneObject().child("Medal"))
        if (auto* l = o->getComponent<platform::Label>()) l->setText(MedalText(stage, point));
    if (auto* o = sceneObject().child("Band"))
        if (auto* l = o->getComponent<platform::Label>()) l->setText(BandText(stage, point));
}

}  // namespace game
