/*
 * Carries one pitch from release to reset. The per-frame step spins the ball, keeps its clock and
 * distance, and resets it once it drops below z -3. Otherwise the pitch ends through land or
 * hitAkagi, which a variant reaches from its trigger handler: both stop the ball and schedule
 * DestCamera, which undoes what CreateCamera did to the controls and cameras and then calls
 * ResetAll. The traits decide whether the ball count and the retire button take part.
 */
#include "game/special/ReducedBall.h"

#include <cstdint>

#include "game/stage/AreaCrush.h"
#include "game/stage/GameManager.h"
#include "game/state/Matching.h"
#include "game/state/StoredSettings.h"
#include "game/state/Wrapping.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;

namespace {

void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

ReducedBall::ReducedBall(Traits traits) : traits_(traits) {}

bool ReducedBall::isHouse(std::string_view name) {
    for (std::string_view n : {"005339", "civilian", "church", "building"})
        if (contains(name, n)) return true;
    return false;
}

void ReducedBall::start() {
    platform::Engine& e = engine();
    findSceneParts();
    loadEffects();
    if (SceneObject* gm = e.find("GameManager")) manager = gm->getComponent<GameManager>();
    if (manager) {
        takeControls(*manager);
        // Without the retire trait the reference is dropped, so nothing here can switch the button
        // by accident.
        if (!traits_.retire) retireButton = {};
    }
    makePool();
}

void ReducedBall::update() {
    platform::Transform& tf = sceneObject().transform();
    // Scene20Ball looks up its sideways push by this clock at the moment of the hit.
    time += engine().deltaTime();
    // Per frame, not per second: the reduced balls have always turned by the frame.
    tf.rotate(Vec3::right(), kSpinPerFrame, platform::Space::Self);
    if (tf.position().z < -3) {
        if (traits_.countsBalls && manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
        ResetAll();
    }
    // Set by a hit and cleared by land, so the distance stands still from the landing on.
    if (countFlag) updateDistance();
    if (destroyNumText) destroyNumText->setText(std::to_string(destroyNum));
}

void ReducedBall::Sound() {
    if (!isGround) playOnce(sound4);
}

void ReducedBall::CreateCamera() {
    if (ballCamera) ballCamera->setEnabled(true);
    if (faceCamera) {
        faceCamera->transform().setPosition(traits_.faceCamera);
        faceCamera->transform().setEulerAngles({0, -90, 0});
    }
    setActive(swingButton.get(), false);
    setActive(powerSlider.get(), false);
    if (traits_.retire) setActive(retireButton.get(), false);
}

void ReducedBall::DestCamera() {
    if (traits_.countsBalls && manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
    if (traits_.retire) setActive(retireButton.get(), true);
    hitFlag = false;
    if (ballCamera) ballCamera->setEnabled(false);
    setActive(swingButton.get(), true);
    setActive(powerSlider.get(), true);
    setBatterBool("Rest", false);
    setBatterBool("Joy", false);
    if (faceCamera) {
        // The way back is a fixed pose, not a remembered one: a scene that places this camera
        // elsewhere loses its placement after the first flight.
        faceCamera->transform().setPosition({0.685f, 1.034f, -0.01f});
        faceCamera->transform().setEulerAngles({-23.555f, -90, 0});
    }
    ResetAll();
}

// Zero velocity alone does not hold the ball, since gravity would pull it down again. Callers
// therefore also switch gravity off or make the body kinematic.
void ReducedBall::halt() {
    if (mesh) mesh->setEnabled(false);
    if (auto* rb = body()) rb->setVelocity(Vec3{});
}

void ReducedBall::hitAkagi(SceneObject& met) {
    playOnce(sound1);
    invoke("DestCamera", kAkagiDestDelay);
    spawn(obj1, sceneObject().transform().position());
    halt();
    if (auto* rb = body()) rb->setUseGravity(false);
    if (auto* ship = met.getComponent<platform::Rigidbody>()) ship->addForce({100, 100, 100});
}

void ReducedBall::land() {
    const Vec3 at = sceneObject().transform().position();
    // Scene20Ball's trigger handler tests this flag, so a second contact with "Ground" does not
    // land the ball again.
    isGround = true;
    playOnce(sound1);
    countFlag = false;
    // The cast cuts the fraction off: 87.9 is shown as 87.
    if (distanceText) distanceText->setText(std::to_string(static_cast<int>(distance)));
    invoke("DestCamera", kLandingDestDelay);
    spawn(obj2, at);
    halt();
    if (auto* rb = body()) rb->setKinematic(true);
    setBatterBool("Joy", true);

    // The first matching branch wins. Only a target of the variant raises the counters, the ball's
    // own and the static one of the stage driver; the other two branches just push things about.
    crushWithin(engine(), sphere(), at, kAreaFactor, [this](platform::Collider& c) {
        SceneObject& o = c.sceneObject();
        if (areaTarget(o)) {
            destroyNum = wrapAdd(destroyNum, 1);
            engine().log().info(className(), areaLog(o));
            debris(o, 1.0f);
            GameManager::crushNum = wrapAdd(GameManager::crushNum, 1);
            hide(areaHidden(o));
        } else if (contains(o.name(), "Zobj")) {
            if (auto* rb = o.getComponent<platform::Rigidbody>()) rb->addForce({0, 200, 0});
            spawn(obj1, o.transform().position());
            engine().destroy(&o, 3.0f);
        } else if (contains(o.name(), "akagi")) {
            if (auto* rb = o.getComponent<platform::Rigidbody>()) rb->addForce({100, 100, 100});
        }
    });
}

}  // namespace game
