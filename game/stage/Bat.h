#pragma once
// The bat: its capsule collider is live only while the batter swings, and it goes dead again
// when it bumps into a ball. The ball itself notices the bat by entering its trigger volume.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
}  // namespace platform

namespace game {

class Bat : public platform::Behaviour {
public:
    Bat();
    std::string className() const override { return "Bat"; }
    void start() override;
    void update() override;
    void onContact(const platform::Collision& collision) override;
    // The bat is a trigger volume, so a zombie it meets is reported as a trigger entry. Only
    // the zombie's sound is taken from it: the ball's entry is the ball's to handle, and
    // switching the capsule off in the middle of that event would take the hit away from it.
    void onTriggerEnter(platform::Collider& other) override;

    // Animation event of the swing.
    void ElaseCollider();

    platform::Handle<platform::Animator> anim;
    platform::Handle<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> sound1;  // hitting a zombie (scene data)

private:
    void met(const platform::SceneObject& other);
    void metZombie(const platform::SceneObject& other);
    platform::CapsuleCollider* capsule() const;
};

}  // namespace game
