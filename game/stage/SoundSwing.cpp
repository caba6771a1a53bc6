#include "game/stage/SoundSwing.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

void SoundSwing::start() { audioSource = sceneObject().getComponent<platform::AudioSource>(); }

void SoundSwing::update() {
    auto* input = engine().system<platform::InputSystem>();
    if (!input || !input->keyHeld(platform::Key::Left)) return;
    if (audioSource && sound1) audioSource->playOneShot(sound1);
}

} // namespace game
