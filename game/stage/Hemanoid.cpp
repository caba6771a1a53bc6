#include "game/stage/Hemanoid.h"

#include "game/stage/GameManager.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace game {

Hemanoid::Hemanoid() {
    BB_EXPOSE(Ok);
    BB_EXPOSE(Starting);
    BB_EXPOSE(Shout);
}

void Hemanoid::start() {
    anim = sceneObject().getComponent<platform::Animator>();
    audioSource = sceneObject().getComponent<platform::AudioSource>();
    invoke("Ok", kOkDelay);
}

void Hemanoid::Ok() {
    if (anim) anim->setBool("Ok", true);
}

void Hemanoid::Starting() {
    if (anim) anim->setBool("Ready", false);
    // The extra stage's driver takes this role there once it exists; its scene has no
    // GameManager component, so nothing is switched off in it yet.
    auto* gmObj = engine().find("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (gm && gm->startingCamera) gm->startingCamera->setEnabled(false);
}

void Hemanoid::Shout() {
    if (StoredSettings(engine()).soundOn() && audioSource && sound1) audioSource->playOneShot(sound1);
}

} // namespace game
