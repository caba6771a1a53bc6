#pragma once
// A zombie of the robot stage: it walks at the batter and turns to keep facing her, holds
// still while the ball camera follows a batted ball and once it stands at her feet, and
// flies off when the bat meets it. A ball's landing lifts it too; that is the ball's.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class AudioClip;
class AudioSource;
class Camera;
}  // namespace platform

namespace game {

class Zombie : public platform::Behaviour {
public:
    static constexpr float kWalkSpeed = 0.8f;     // units per second
    static constexpr float kStopDistance = 0.5f;  // it stops this near the batter
    static constexpr float kKnockUp = 10000.0f;   // the bat's push: up and away from the batter...
    static constexpr float kKnockSide = 200.0f;   // ...and a random part sideways, up to this
    static constexpr float kRemoveDelay = 3.0f;   // gone this long after the bat met it

    std::string className() const override { return "Zombie"; }
    void start() override;
    void update() override;
    void onContact(const platform::Collision& collision) override;
    // The stage's bat is a trigger volume: it meets a zombie as a trigger entry.
    void onTriggerEnter(platform::Collider& other) override;

    platform::ObjectRef player;  // "Humanoid"
    platform::Handle<platform::AudioSource> audioSource;
    std::string obj;                              // hit effect, resource "Effect"
    platform::ObjectRef ballCamera;               // "Ball Camera"
    std::shared_ptr<platform::AudioClip> sound1;  // hit sound (scene data)

    // Set by the first bat contact: a zombie batted again on its way out is not pushed again,
    // which would double its speed.
    bool batted = false;

private:
    void met(const platform::SceneObject& other);
    bool ballFollowed() const;
    platform::Handle<platform::Camera> camera_;  // the camera of `ballCamera`
};

}  // namespace game
