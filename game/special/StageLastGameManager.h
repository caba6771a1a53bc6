#pragma once
// Driver of the won last stage's closing scene: a series of explosions over the mothership
// "Sky_Cruiser", then the final blast with a planet-sized explosion that leaves it gone, and
// after 7 s the finished last stage is counted in the stored "stage7", the chosen stage moves
// on (7 to the extra stage's 8) and the announcement of the extra stage follows the first
// time ("GoExtraStage"), the stage select every other time. On Android the back key quits
// without counting.
//
// Scene: on the closing scene's driver object, with its own audio source; the scene holds
// "Sky_Cruiser" with its part "Sky_Cruiser/Body7 (4)", the centre of the explosions.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class StageLastGameManager : public platform::Behaviour {
public:
    static constexpr float kLeaveAfter = 7.0f;        // seconds: the count and the next scene
    static constexpr float kEndAt = 2.0f;             // the final blast
    static constexpr float kSecondBlastDelay = 0.1f;  // after the final blast
    static constexpr float kSpread = 10.0f;           // explosions land this far either side
    static constexpr float kAbove = 20.0f;            // ...and this far above

    StageLastGameManager();

    std::string className() const override { return "StageLastGameManager"; }
    void awake() override;
    void start() override;
    void update() override;

    // --- Operations --------------------------------------------------------------------------
    void Explosion();
    void End();
    void BigExplosion();

    // --- Fields ------------------------------------------------------------------------------
    platform::ObjectRef cube;                     // the mothership "Sky_Cruiser"
    platform::ObjectRef explosionPos;             // "Sky_Cruiser/Body7 (4)"
    std::string superExplosion;                   // "SuperExplosion"
    std::string planetExplosion;                  // "Planet_Explode_FX4"
    std::shared_ptr<platform::AudioClip> sound;   // explosion (scene data)
    std::shared_ptr<platform::AudioClip> sound2;  // the final blast's second sound (scene data)
    platform::Handle<platform::AudioSource> audioSource;
    bool explosionFlag = true;  // the explosion series has not started yet
    float time = 0;

private:
    bool seOn() const;
    void playOnce(const std::shared_ptr<platform::AudioClip>& clip);
    void spawn(const std::string& resource, platform::Vec3 at);
    void leave();

    bool left_ = false;  // the stage has been counted: once, whether or not the next scene loads
};

}  // namespace game
