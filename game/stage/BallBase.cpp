/*
 * Gathers what a batting-stage ball needs from its scene and supplies the steps its subclasses
 * build their rules from. The scene lookup also clears the pitch state and records the start
 * position, which the reset later returns the ball to, so it has to run before the ball first
 * moves. Effects are kept as resource names, where an empty name means there is nothing to spawn.
 * Scene parts, clips and the crush callback may each be absent, and the helpers then skip that
 * step.
 */
#include "game/stage/BallBase.h"

#include "game/stage/Humanoid2.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;

void BallBase::findSceneParts() {
    platform::Engine& e = engine();
    SceneObject& self = sceneObject();
    mesh = self.getComponent<platform::MeshRenderer>();
    if (SceneObject* humanoid = e.find("Humanoid")) anim = humanoid->getComponent<platform::Animator>();
    if (SceneObject* canvas = e.find("Canvas"))
        if (SceneObject* label = canvas->child("DistanceTMP")) distanceText = label->getComponent<platform::Label>();
    countFlag = false;
    distance = 0;
    batter = e.find("Humanoid");
    time = 0;
    audioSource = self.getComponent<platform::AudioSource>();
    hitFlag = isGround = false;
    faceCamera = e.find("Camera");
    if (SceneObject* cam = e.find("Ball Camera")) ballCamera = cam->getComponent<platform::Camera>();
    // Read once, while the ball is still at rest; ResetAll puts the ball back here after each
    // pitch.
    startPos = self.transform().position();
    pitcher = e.find("Humanoid2");
    destroyNum = 0;
    if (SceneObject* num = e.find("Canvas/NumTMP")) destroyNumText = num->getComponent<platform::Label>();
}

void BallBase::loadEffects() {
    obj1 = loadResource("BigExplosion");
    obj2 = loadResource("Exploson10");
    obj3 = loadResource("Effect");
    cube = loadResource("Cube");
}

const char* BallBase::timingText(Timing t) {
    switch (t) {
    case Timing::Perfect:
        return "PERFECT!";
    case Timing::Good:
        return "GOOD";
    case Timing::Early:
        return "EARLY";
    case Timing::Late:
        return "LATE";
    }
    // Reached only by a value outside the enumerators; the switch has no default, and running off
    // the end would be undefined.
    return "";
}

// --- Operations ---------------------------------------------------------------------------------

void BallBase::ResetAll() {
    platform::Transform& tf = sceneObject().transform();
    tf.setPosition(startPos);
    platform::Rigidbody* rb = body();
    if (rb) rb->setVelocity(Vec3{});
    countFlag = false;
    distance = 0;
    time = 0;
    hitFlag = isGround = false;
    settle();
    if (mesh) mesh->setEnabled(false);
    if (rb) {
        // A landing leaves the body kinematic, so this lets the next pitch move it again. With
        // gravity off it does not fall from the start position while it waits.
        rb->setKinematic(false);
        rb->setUseGravity(false);
    }
    // On the robot's stage the Go button stays hidden while the pitcher is fleeing.
    bool keepGoHidden = false;
    // The flag counts only while the pitcher is active; once he is gone the button comes back
    // whatever the flag says.
    if (StageTable::active(engine()).robot && pitcher && pitcher->activeInHierarchy())
        if (auto* p = pitcher->getComponent<Humanoid2>()) keepGoHidden = p->suprise;
    if (goButton && !keepGoHidden) goButton->setActive(true);
}

void BallBase::Explosion() {
    playOnce(sound1);
    // The two offsets are drawn separately, so the blast falls in a square at the ball's height:
    // 10 on both axes puts it about 14.1 units away.
    const float r1 = engine().random().range(-10.0f, 10.0f);
    const float r2 = engine().random().range(-10.0f, 10.0f);
    spawn(superExplosion, sceneObject().transform().position() + Vec3{r1, 0, r2});
}

void BallBase::MoveFaceCamera() {
    if (!faceCamera) return;
    faceCamera->transform().setPosition({0.6f, 1.5f, -0.01f});
    faceCamera->transform().setEulerAngles({0, -90, 0});
}

// --- Small helpers ------------------------------------------------------------------------------

void BallBase::crushedAt(Vec3 at) {
    if (onCrushed) onCrushed(at);
}

bool BallBase::seOn() const {
    return StoredSettings(engine()).soundOn();
}

void BallBase::playOnce(const std::shared_ptr<platform::AudioClip>& clip) {
    if (!clip || !audioSource || !seOn()) return;
    audioSource->playOneShot(clip);
}

platform::Rigidbody* BallBase::body() const {
    return sceneObject().getComponent<platform::Rigidbody>();
}

platform::SphereCollider* BallBase::sphere() const {
    return sceneObject().getComponent<platform::SphereCollider>();
}

void BallBase::setBatterBool(const char* param, bool value) {
    if (anim) anim->setBool(param, value);
}

SceneObject* BallBase::spawn(const std::string& resource, Vec3 at) {
    // Stops the empty name that loadResource gives for a missing resource, so callers need no
    // check of their own before spawning.
    if (resource.empty()) return nullptr;
    return engine().instantiate(resource, at);
}

std::string BallBase::loadResource(const char* name) {
    // A missing resource leaves its effect out (and says so once); the ball plays on.
    if (engine().hasPrefab(name)) return name;
    engine().log().error(className(), std::string("resource '") + name + "' is missing");
    return {};
}

}  // namespace game
