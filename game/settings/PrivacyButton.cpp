/*
 * Passes a click on to SceneGate::Load with the privacy scene and this class's name.
 */
#include "game/settings/PrivacyButton.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

PrivacyButton::PrivacyButton() {
    BB_EXPOSE(OnClick);
}

void PrivacyButton::OnClick() {
    SceneGate::Load(engine(), Scenes::Privacy, className());
}

}  // namespace game
