/*
 * Start looks up the batter, the ball camera and the sound source, and update walks towards the
 * batter unless the ball camera is active. Solid contacts and trigger entries both go through met,
 * which reacts to the bat once and books the removal.
 */
#include "game/targets/Zombie.h"

#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace game {

void Zombie::start() {
    platform::Engine& e = engine();
    player = e.find("Humanoid");
    obj = e.hasPrefab("Effect") ? "Effect" : "";
    ballCamera = e.find("Ball Camera");
    camera_ = ballCamera ? ballCamera->getComponent<platform::Camera>() : nullptr;
    audioSource = sceneObject().getComponent<platform::AudioSource>();
}

// Without a ball camera this is false, so the zombie keeps walking.
bool Zombie::ballFollowed() const {
    return camera_ && camera_->isActiveAndEnabled();
}

void Zombie::update() {
    platform::SceneObject* batter = player.get();
    if (!batter) return;
    const platform::Vec3 target = batter->transform().position();
    platform::Transform& t = transform();
    // The distance is measured in three dimensions, so a height difference counts towards it too.
    if (platform::Vec3::distance(target, t.position()) <= kStopDistance || ballFollowed()) return;
    // A step along its heading, then it turns to face her from where it now stands; both are
    // set in one go, so the figure's parts follow once.
    const platform::Vec3 at = t.position() + t.forward() * (kWalkSpeed * engine().deltaTime());
    // Measured from the new position, not the old one. If the two points coincide there is no
    // direction to face, so the current rotation is kept.
    const platform::Vec3 toBatter = target - at;
    t.setPositionAndRotation(at,
                             toBatter.sqrMagnitude() < 1e-12f ? t.rotation() : platform::Quat::lookRotation(toBatter));
}

// The flag is set before the effects, so a bat reported both as contact and as trigger still gives
// one blast, one push and one removal request. The effect, sound and push are each skipped if what
// they need is absent; the removal is not.
void Zombie::met(const platform::SceneObject& other) {
    if (other.name().find("Bat") == std::string::npos || batted) return;
    batted = true;
    platform::Engine& e = engine();
    if (!obj.empty()) e.instantiate(obj, transform().position());
    if (sound1 && audioSource && StoredSettings(e).soundOn()) audioSource->playOneShot(sound1);
    if (auto* body = sceneObject().getComponent<platform::Rigidbody>())
        body->addForce({e.random().range(-kKnockSide, kKnockSide), kKnockUp, kKnockUp});
    e.destroy(&sceneObject(), kRemoveDelay);
}

void Zombie::onContact(const platform::Collision& collision) {
    if (collision.sceneObject) met(*collision.sceneObject);
}

void Zombie::onTriggerEnter(platform::Collider& other) {
    met(other.sceneObject());
}

}  // namespace game
