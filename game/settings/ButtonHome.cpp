/*
 * Passes a click on to SceneGate::Load with the home scene and this class's name.
 */
#include "game/settings/ButtonHome.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonHome::ButtonHome() {
    BB_EXPOSE(OnClick);
}

void ButtonHome::OnClick() {
    SceneGate::Load(engine(), Scenes::Starting, className());
}

}  // namespace game
