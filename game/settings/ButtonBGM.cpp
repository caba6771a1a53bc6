#include "game/settings/ButtonBGM.h"

#include "game/state/HomeValues.h"
#include "game/state/Music.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

ButtonBGM::ButtonBGM() {
    BB_EXPOSE(OnClick);
}

void ButtonBGM::awake() {
    bgm = Music::Find(engine());
}

void ButtonBGM::start() {
    show(HomeValues::bgm == 1);
}

void ButtonBGM::show(bool on) {
    if (auto* image = sceneObject().getComponent<platform::Image>()) image->setPicture(on ? onImage : offImage);
}

void ButtonBGM::OnClick() {
    // The copy found at creation may have given way to an older music object that survived
    // the load (see Bgm); then the survivor is the one to switch.
    if (!bgm || bgm->pendingDestroy()) bgm = Music::Find(engine());
    const bool on = HomeValues::bgm != 1;
    HomeValues::bgm = on ? 1 : 0;
    show(on);
    if (bgm) bgm->setActive(on);
    StoredSettings(engine()).set(StoredSettings::bgm, HomeValues::bgm);
}

}  // namespace game
