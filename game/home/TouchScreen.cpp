#include "game/home/TouchScreen.h"

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

TouchScreen::TouchScreen() { BB_EXPOSE(ChangeScene); }

void TouchScreen::start() {
    auto& e = engine();
    Music::ApplySwitch(e);
    flag = true;
    audioSource = sceneObject().getComponent<platform::AudioSource>();
}

void TouchScreen::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    auto* input = e.system<platform::InputSystem>();
    if (!input || !input->pointerPressed(0) || !flag) return;
    flag = false;
    if (StoredSettings(e).soundOn() && audioSource && sound1) audioSource->playOneShot(sound1);
    invoke("ChangeScene", kChangeDelay);
}

void TouchScreen::ChangeScene() { SceneGate::Load(engine(), Scenes::Starting, className()); }

} // namespace game
