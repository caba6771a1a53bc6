#include "game/stage/SoundSwing.h"

#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

void SoundSwing::start() {
    audioSource = sceneObject().getComponent<platform::AudioSource>();
}

void SoundSwing::update() {
    auto* input = engine().system<platform::InputSystem>();
    // A tap shorter than a frame (down and up in one sample) was held during that frame too.
    if (!input || !(input->keyHeld(platform::Key::Left) || input->keyPressed(platform::Key::Left))) return;
    // Like every sound effect of the game, only with the sound switch on.
    if (audioSource && sound1 && StoredSettings(engine()).soundOn()) audioSource->playOneShot(sound1);
}

}  // namespace game
