/*
 * Loads the chosen stage's scene on a click, and stops short when the number has no scene name or
 * the scene is absent.
 */
#include "game/progress/StartButton.h"

#include <string>

#include "game/progress/StageSelectManager.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

StartButton::StartButton() {
    BB_EXPOSE(OnClick);
}

void StartButton::OnClick() {
    auto& e = engine();
    const int k = StageSelectManager::stageNum;
    const std::string_view scene = Scenes::stageScene(k);
    // A stage this build lacks keeps the screen as it is, music included.
    if (!scene.empty() && !e.hasScene(scene)) {
        SceneGate::Load(e, scene, className());
        return;
    }
    if (auto* bgm = e.find("BGM")) e.destroy(bgm);
    // Only a number without a scene name arrives here with an empty string; it is logged and no
    // scene is loaded.
    if (scene.empty()) {
        e.log().warning(className(), "no stage numbered " + std::to_string(k) + "; nothing to load");
        return;
    }
    e.loadScene(scene);
}

}  // namespace game
