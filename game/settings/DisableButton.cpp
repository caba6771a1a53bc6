/*
 * Shows or hides another button's object by `check`, which flips on each MenuOpen even with no
 * button set.
 */
#include "game/settings/DisableButton.h"

namespace game {

DisableButton::DisableButton() {
    BB_EXPOSE(MenuOpen);
}

void DisableButton::start() {
    if (disableAdsButton) disableAdsButton->sceneObject().setActive(false);
}

void DisableButton::MenuOpen() {
    check = !check;
    if (disableAdsButton) disableAdsButton->sceneObject().setActive(check);
}

}  // namespace game
