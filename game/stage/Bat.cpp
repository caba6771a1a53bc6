/*
 * Switches the bat's capsule collider with the batter's "Swing" animator flag and plays a sound
 * when the bat meets a zombie. start finds the animator and the audio source, update copies the
 * flag to the collider every frame, and contacts and trigger entries both end in the same zombie
 * check.
 */
#include "game/stage/Bat.h"

#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace game {

Bat::Bat() {
    BB_EXPOSE(ElaseCollider);
}

platform::CapsuleCollider* Bat::capsule() const {
    return sceneObject().getComponent<platform::CapsuleCollider>();
}

void Bat::start() {
    if (auto* batter = engine().find("Humanoid")) anim = batter->getComponent<platform::Animator>();
    audioSource = sceneObject().getComponent<platform::AudioSource>();
}

void Bat::update() {
    auto* c = capsule();
    // Written every frame, so a change made by ElaseCollider or met lasts only until the next
    // update sets the collider from "Swing" again.
    if (c && anim) c->setEnabled(anim->getBool("Swing"));
}

// Despite its name, this turns the capsule on.
void Bat::ElaseCollider() {
    if (auto* c = capsule()) c->setEnabled(true);
}

void Bat::met(const platform::SceneObject& other) {
    const std::string& name = other.name();
    if (name.find("Sphere") != std::string::npos) {
        if (auto* c = capsule()) c->setEnabled(false);
    }
    metZombie(other);
}

void Bat::metZombie(const platform::SceneObject& other) {
    if (other.name().find("Zombie") == std::string::npos) return;
    if (StoredSettings(engine()).soundOn() && audioSource && sound1) audioSource->playOneShot(sound1);
}

void Bat::onTriggerEnter(platform::Collider& other) {
    metZombie(other.sceneObject());
}

void Bat::onContact(const platform::Collision& collision) {
    if (collision.sceneObject) met(*collision.sceneObject);
}

}  // namespace game
