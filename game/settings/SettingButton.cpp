/*
 * Finds and hides the panel at start, then opens or closes it by `flag`, which flips on each click
 * even if no panel was found.
 */
#include "game/settings/SettingButton.h"

#include "platform/engine/Engine.h"

namespace game {

SettingButton::SettingButton() {
    BB_EXPOSE(OnClick);
}

void SettingButton::start() {
    panel = engine().find("Panel");
    if (panel) panel->setActive(false);
    flag = true;
}

void SettingButton::OnClick() {
    if (flag) {
        if (panel) panel->setActive(true);
        flag = false;
    } else {
        if (panel) panel->setActive(false);
        flag = true;
    }
}

}  // namespace game
