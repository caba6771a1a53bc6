// What the ball shows: the ball camera's hand-over and return, the home-run cut-in, and the
// stages' own effects of a hit (the fighter change, the fireworks, the happy end).
#include "game/stage/Ball.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/stage/GameManager.h"
#include "game/state/Matching.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "game/state/Wrapping.h"
#include "game/targets/DebrisLines.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;
namespace {

float slideStepX(float x) {
    return x - 350.0f;
}

}  // namespace

// --- Stage-specific effects -----------------------------------------------------------------------

void Ball::fighterChange() {
    // All the conditions must hold together: a home-run hit still in the air, more than 2.0
    // seconds of hitTime, and the slider above 0.34. Clearing hitTimeFlag at the end keeps later
    // calls from spawning the effects again during the same flight; DestCamera sets it once more
    // for the next ball.
    if (!(homerunFlag && hitFlag && hitTimeFlag && !isGround && hitTime > 2.0f && sliderValue() > 0.34f)) return;
    if (mesh) mesh->setEnabled(false);
    if (SceneObject* zero = sceneObject().child("zero")) zero->setActive(true);
    if (zeroMesh) zeroMesh->setEnabled(true);
    sceneObject().transform().setRotation(startAngle);
    const Vec3 at = sceneObject().transform().position();
    spawn(obj3, at);
    spawn(zerosen, at);
    hitTimeFlag = false;
}

void Ball::HappyEnd() {
    engine().loadScene(Scenes::Last2);
}

void Ball::Fireworks() {
    // The sound plays even when there is no ball camera; only the spawned effect needs one, since
    // it is placed 3 units ahead of that camera to be in its view.
    playOnce(fireworksSound);
    if (!ballCamera) return;
    const platform::Transform& cam = ballCamera->transform();
    spawn(fireworks, cam.position() + cam.forward() * 3.0f);
}

// --- Cameras ------------------------------------------------------------------------------------

void Ball::CreateCamera() {
    if (!isGround) playOnce(sound4);
    if (ballCamera) ballCamera->setEnabled(true);
    invoke("MoveFaceCamera", 0.8f);
    // The controls stay hidden while the ball camera is on, and DestCamera brings them back.
    for (auto* o : {swingButton.get(), powerSlider.get(), retireButton.get()})
        if (o) o->setActive(false);
}

void Ball::DestCamera() {
    hitTime = 0;
    hitTimeFlag = true;
    // This is where a ball is used up: GameManager::update ends the play once the count is exactly
    // 0.
    if (manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
    hitFlag = false;
    if (ballCamera) ballCamera->setEnabled(false);
    if (swingButton) swingButton->setActive(true);
    if (powerSlider) powerSlider->setActive(true);
    // The retire button comes back only when firstplay is stored as 0, the same test
    // GameManager::update makes when it first shows the controls.
    if (retireButton && StoredSettings(engine()).get(StoredSettings::firstplay) == 0) retireButton->setActive(true);
    setBatterBool("Rest", false);
    setBatterBool("Joy", false);
    if (faceCamera) {
        faceCamera->transform().setPosition({0.685f, 1.034f, -0.01f});
        faceCamera->transform().setEulerAngles({-23.555f, -90, 0});
    }
    tankerFlag = false;
    homerunFlag = false;
    ResetAll();
}

// --- Home-run cut-in ----------------------------------------------------------------------------

void Ball::cutinSlide() {
    // Set before the null check, so that with images missing the callers still go on to
    // cutinTakeDown, which then clears homerunFlag.
    fadeOutFlag = true;
    if (!cutin || !cutinChar) return;
    if (auto* img = cutin->getComponent<platform::Image>()) img->setEnabled(true);
    if (auto* img = cutinChar->getComponent<platform::Image>()) img->setEnabled(true);
    platform::Transform& ch = cutinChar->transform();
    const Vec3 band = cutin->transform().localPosition();
    const Vec3 pos = ch.localPosition();
    // One step per call, so the speed follows the frame rate. With the band at x = 0 and the
    // character starting at 1000, calls give 650, 300, -50, and the next one snaps it onto the
    // band.
    if (pos.x > band.x)
        ch.setLocalPosition({slideStepX(pos.x), pos.y, 0});
    else
        ch.setLocalPosition(band);
}

void Ball::cutinTakeDown() {
    if (!cutin || !cutinChar) {
        fadeOutFlag = false;
        homerunFlag = false;
        return;
    }
    if (auto* img = cutinChar->getComponent<platform::Image>()) img->setEnabled(false);
    auto* rt = cutin->getComponent<platform::RectTransform>();
    platform::Vec2 size = rt ? rt->sizeDelta() : platform::Vec2{};
    // The band loses 300 of height per call until it is no longer positive: 700 becomes 400, 100,
    // -200, and the fourth call falls through to the restore below. Without a RectTransform the
    // restore comes on the first call.
    if (rt && size.y > 0) {
        rt->setSizeDelta({size.x, size.y - 300.0f});
        return;
    }
    // Size and position go back to their starting values, so the next cut-in begins from the same
    // layout.
    if (rt) rt->setSizeDelta(cutinStartSize);
    if (auto* img = cutin->getComponent<platform::Image>()) img->setEnabled(false);
    cutinChar->transform().setLocalPosition(cutinCharStartPos);
    fadeOutFlag = false;
    homerunFlag = false;
}

void Ball::landingCutin() {
    if (!(homerunFlag && isGround)) return;
    cutinCount += engine().deltaTime();
    if (cutinCount < 1.0f) {
        cutinSlide();
    } else if (fadeOutFlag) {
        cutinTakeDown();
        // The count is reset only when the take-down has finished; resetting it earlier would
        // start the slide again.
        if (!fadeOutFlag) cutinCount = 0;
    }
}

void Ball::stage5Cutin() {
    if (!homerunFlag || sliderValue() <= 0.34f) return;
    // Timed by hitTime rather than by landing, so it plays in flight: sliding between 2.5 and 3.5
    // seconds, then taken down over as many frames as the band needs.
    if (hitTime > 2.5f && hitTime < 3.5f)
        cutinSlide();
    else if (hitTime >= 3.5f && fadeOutFlag)
        cutinTakeDown();
}

}  // namespace game
