#include "game/progress/VideoChangeScript.h"

#include "game/progress/StageSelectManager.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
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

    StoredSettings settings(e);
    const int k = StageSelectManager::stageNum;
    const bool hide = settings.get(StoredSettings::stage(1)) == 0 ||
                      (k >= 2 && k <= 7 && settings.get(StoredSettings::stage(k)) == 0) || k == 8;
    if (hide) sceneObject().setActive(false);
}

void VideoChangeScript::OnClick() {
    auto& e = engine();
    const int k = StageSelectManager::stageNum;
    if (k < 1 || k > 7) return;

    StageTable::Show(k + 1, Picture(k + 1), e.findComponent<platform::Image>("Canvas/StageImage"), stage, stageName);
    StageSelectManager::stageNum = k + 1;
    if (k == 1 && leftArrow) leftArrow->setActive(true);

    // On the extra stage there is nothing further; elsewhere the arrow waits for the new
    // stage to have been played.
    if (k == 7 || StoredSettings(e).get(StoredSettings::stage(k + 1)) == 0) sceneObject().setActive(false);
}

}  // namespace game
