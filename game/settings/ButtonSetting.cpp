/*
 * Looks the panel up in awake, before start hides it, then sets it to the opposite of its visible
 * state.
 */
#include "game/settings/ButtonSetting.h"

#include "platform/engine/Engine.h"

namespace game {

ButtonSetting::ButtonSetting() {
    BB_EXPOSE(Onclick);
}

void ButtonSetting::awake() {
    panel = engine().find(kPanelPath);
}

void ButtonSetting::start() {
    if (panel) panel->setActive(false);
}

void ButtonSetting::Onclick() {
    if (!panel) return;
    panel->setActive(!panel->activeInHierarchy());
}

}  // namespace game
