/*
 * A click sets the shared stage number to 1 before it asks SceneGate for the main scene.
 */
#include "game/online/ButtonPlayInProfile.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "platform/engine/Engine.h"

namespace game {

void ButtonPlayInProfile::OnClick() {
    StageChoice::stageNum = 1;
    SceneGate::Load(engine(), Scenes::Main, className());
}

}  // namespace game
