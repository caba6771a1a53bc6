#include "game/progress/StageSelectManager.h"

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

void StageSelectManager::start() {
    auto& e = engine();
    auto* stageImage = e.findComponent<platform::Image>("Canvas/StageImage");
    if (stageImage) stageImage->setPicture(image);

    Music::ApplySwitch(e);

    FindLabels();

    // Any other number keeps stage 1's picture and the labels as the scene has them.
    StageTable::Show(stageNum, Picture(stageNum), stageImage, stage, stageName);
}

void StageSelectManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) e.app().quit();
}

}  // namespace game
