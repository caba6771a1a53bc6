#include "game/progress/ResultFrontImage.h"

#include <array>

#include "game/progress/StageSelectManager.h"
#include "game/state/PlayRecord.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

namespace {
// Lowest points of the middle and of the high band, per stage 1..6.
struct Bands {
    int32_t middle, high;
};
constexpr std::array<Bands, 6> kBands{
    {{10000, 20000}, {5000, 10000}, {5000, 10000}, {10000, 20000}, {4500, 9000}, {5000, 10000}}};
}  // namespace

int ResultFrontImage::Grade(int32_t stageNum, int32_t point) {
    if (stageNum < 1 || stageNum > 6) return 0;
    const Bands& b = kBands[static_cast<std::size_t>(stageNum - 1)];
    return point >= b.high ? 3 : point >= b.middle ? 2 : 1;
}

int32_t ResultFrontImage::GradeFloor(int32_t stageNum, int grade) {
    if (stageNum < 1 || stageNum > 6) return 0;
    const Bands& b = kBands[static_cast<std::size_t>(stageNum - 1)];
    return grade == 2 ? b.middle : grade == 3 ? b.high : 0;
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
    default:
        break;
    }
}

}  // namespace game
