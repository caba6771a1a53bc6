/*
 * Keeps the toggle's picture, the shared HomeValues::se and the stored setting in step: the
 * picture is first drawn from the shared value, and a click flips that value, redraws and saves
 * it.
 */
#include "game/settings/ButtonSE.h"

#include "game/state/HomeValues.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

ButtonSE::ButtonSE() {
    BB_EXPOSE(OnClick);
}

void ButtonSE::start() {
    show(HomeValues::se == 1);
}

void ButtonSE::show(bool on) {
    // Without an Image the picture is skipped, but a click still switches the setting.
    if (auto* image = sceneObject().getComponent<platform::Image>()) image->setPicture(on ? onImage : offImage);
}

void ButtonSE::OnClick() {
    // Anything but 1 counts as off, so the click turns it on.
    const bool on = HomeValues::se != 1;
    HomeValues::se = on ? 1 : 0;
    show(on);
    StoredSettings(engine()).set(StoredSettings::se, HomeValues::se);
}

}  // namespace game
