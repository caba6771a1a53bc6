/*
 * Steps the batter through her intro: start() looks up her components and schedules Ok, and
 * Starting later ends the "Ready" pose and switches off the intro camera held by the stage's
 * driver. Shout stands apart from that chain.
 */
#include "game/stage/Hemanoid.h"

#include "game/stage/ExtraStageDriver.h"
#include "game/stage/GameManager.h"
#include "game/state/StageTable.h"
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
    // The call is made by name, so this string has to match a method exposed in the constructor.
    invoke("Ok", kOkDelay);
}

void Hemanoid::Ok() {
    if (anim) anim->setBool("Ok", true);
}

void Hemanoid::Starting() {
    if (anim) anim->setBool("Ready", false);
    // The end of the intro lets the driver show the controls: the extra stage's own driver
    // in the extra stage, the stage driver elsewhere.
    auto& e = engine();
    auto* gmObj = e.find("GameManager");
    if (!gmObj) return;
    platform::Camera* intro = nullptr;
    // Just one driver type is looked up per stage; if that component is absent, intro stays null
    // and no camera is touched.
    if (StageTable::active(e).extraDriver) {
        if (auto* extra = gmObj->getComponent<ExtraStageDriver>()) intro = extra->startingCamera;
    } else if (auto* gm = gmObj->getComponent<GameManager>()) {
        intro = gm->startingCamera;
    }
    if (intro) intro->setEnabled(false);
}

void Hemanoid::Shout() {
    if (StoredSettings(engine()).soundOn() && audioSource && sound1) audioSource->playOneShot(sound1);
}

}  // namespace game
