#include "game/progress/VideoChangeScript2.h"

#include <array>

#include "game/progress/StageSelectManager.h"
#include "game/progress/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

VideoChangeScript2::VideoChangeScript2() { BB_EXPOSE(OnClick); }

const std::string& VideoChangeScript2::Picture(int k) const {
    static const std::string none;
    const std::array<const std::string*, 8> pics{&image, &image2, &image3, &image4, &image5, &image6, &image7, &image8};
    return StageTable::Valid(k) ? *pics[static_cast<std::size_t>(k - 1)] : none;
}

// Found while every arrow is still shown: the scene-start steps may hide it.
void VideoChangeScript2::awake() { rightArrow = engine().find("Canvas/Button (1)"); }

void VideoChangeScript2::start() {
    auto& e = engine();
    stage = e.findComponent<platform::Label>("Canvas/StageTMP");
    stageName = e.findComponent<platform::Label>("Canvas/StageNameTMP");
    if (StageSelectManager::stageNum == 1) sceneObject().setActive(false);
}

void VideoChangeScript2::OnClick() {
    auto& e = engine();
    const int k = StageSelectManager::stageNum;
    if (k < 2 || k > 8) return;

    StageTable::Show(k - 1, Picture(k - 1), e.findComponent<platform::Image>("Canvas/StageImage"), stage, stageName);
    StageSelectManager::stageNum = k - 1;
    if (rightArrow) rightArrow->setActive(true);
    if (k - 1 == 1) sceneObject().setActive(false);
}

} // namespace game
