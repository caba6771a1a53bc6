#include "game/settings/ButtonDebug.h"

#if BB_DEBUG_TOOLS
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonDebug::ButtonDebug() {
    BB_EXPOSE(OnClick);
}

void ButtonDebug::OnClick() {
    auto& e = engine();
    // Without the stage the player stays, and so does the chosen stage.
    if (!e.hasScene(Scenes::Extra)) {
        SceneGate::Load(e, Scenes::Extra, className());
        return;
    }
    StageChoice::stageNum = Scenes::stageNumber(Scenes::Extra);
    e.loadScene(Scenes::Extra);
}

}  // namespace game
#endif
