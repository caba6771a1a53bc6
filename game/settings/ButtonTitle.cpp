/*
 * Asks SceneGate::Load for the home scene on a click, giving this class's name.
 */
#include "game/settings/ButtonTitle.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonTitle::ButtonTitle() {
    BB_EXPOSE(OnClick);
}

void ButtonTitle::OnClick() {
    SceneGate::Load(engine(), Scenes::Starting, className());
}

}  // namespace game
