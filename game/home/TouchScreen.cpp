/*
 * Turns the first tap into one deferred scene change, with `flag` dropping the taps that follow
 * during the wait. Each frame settles the back keys before it looks at the tap, because an open
 * quit question keeps the tap from starting the game.
 */
#include "game/home/TouchScreen.h"

#include "game/state/BackKey.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

TouchScreen::TouchScreen() {
    BB_EXPOSE(ChangeScene);
}

void TouchScreen::awake() {
    if (platform::SceneObject* canvas = engine().find("Canvas")) quitPanel = canvas->child("QuitPanel");
}

void TouchScreen::start() {
    auto& e = engine();
    Music::ApplySwitch(e);
    flag = true;
    audioSource = sceneObject().getComponent<platform::AudioSource>();
    if (platform::SceneObject* p = quitPanel.get()) p->setActive(false);
    questionWasShown_ = false;
}

bool TouchScreen::questionShown() const {
    const platform::SceneObject* p = quitPanel.get();
    return p && p->activeInHierarchy();
}

void TouchScreen::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    // Holds the state from the end of the last update. If Escape or a button closes the question
    // in this frame, `wasShown` still blocks the tap; if Escape opens it, the fresh
    // `questionWasShown_` does.
    const bool wasShown = questionWasShown_;
    if (BackKey::DesktopPressed(e) && quitPanel) {
        if (!DesktopBackKey::CloseOpenPanel({quitPanel})) quitPanel->setActive(true);
    }
    questionWasShown_ = questionShown();
    auto* input = e.system<platform::InputSystem>();
    if (!input || !input->pointerPressed(0) || !flag || wasShown || questionWasShown_) return;
    flag = false;
    if (StoredSettings(e).soundOn() && audioSource && sound1) audioSource->playOneShot(sound1);
    invoke("ChangeScene", kChangeDelay);
}

void TouchScreen::ChangeScene() {
    SceneGate::Load(engine(), Scenes::Starting, className());
}

}  // namespace game
