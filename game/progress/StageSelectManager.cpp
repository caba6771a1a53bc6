#include "game/progress/StageSelectManager.h"

#include <array>

#include "game/progress/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "game/state/BackKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

platform::StaticField<int> StageSelectManager::stageNum{"StageSelectManager", "stageNum", 1};

const std::string& StageSelectManager::Picture(int k) const {
    static const std::string none;
    const std::array<const std::string*, 8> pics{&image, &image2, &image3, &image4, &image5, &image6, &image7, &image8};
    return StageTable::Valid(k) ? *pics[static_cast<std::size_t>(k - 1)] : none;
}

void StageSelectManager::start() {
    auto& e = engine();
    auto* stageImage = e.findComponent<platform::Image>("Canvas/StageImage");
    if (stageImage) stageImage->setPicture(image);

    if (StoredSettings(e).get(StoredSettings::bgm) == 0)
        if (auto* bgm = e.find("BGM")) bgm->setActive(false);

    stage = e.findComponent<platform::Label>("Canvas/StageTMP");
    stageName = e.findComponent<platform::Label>("Canvas/StageNameTMP");

    // Any other number keeps stage 1's picture and the labels as the scene has them.
    StageTable::Show(stageNum, Picture(stageNum), stageImage, stage, stageName);
}

void StageSelectManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) e.app().quit();
}

} // namespace game
