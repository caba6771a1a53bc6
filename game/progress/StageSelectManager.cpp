#include "game/progress/StageSelectManager.h"

#include <string>

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

void StageSelectManager::start() {
    auto& e = engine();
    if (auto* stageImage = e.findComponent<platform::Image>("Canvas/StageImage"))
        stageImage->setPicture(std::string(StageTable::row(1).picture));

    Music::ApplySwitch(e);

    FindLabels();

    // A number no stage has keeps stage 1's picture and the labels as the scene has them.
    ShowStage(stageNum);
}

void StageSelectManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) e.app().quit();
}

}  // namespace game
