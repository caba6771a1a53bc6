#pragma once
// What every ball of a batting stage holds and does alike, whichever stage flies it: the stage
// ball `Ball` (and its reduced variants) and the extra stage's `BallExtra`. The scene parts it
// finds when the scene starts (the HUD's distance and count, the batter, the pitcher, the face
// and ball cameras, the effects and the debris block by name), its clips, and the small helpers
// of their rules. Each ball keeps its own rules, its driver and what only it has.
#include <functional>
#include <memory>
#include <string>

#include "game/stage/PitchedBall.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Label;
class MeshRenderer;
class Rigidbody;
class SphereCollider;
}  // namespace platform

namespace game {

class BallBase : public PitchedBall {
public:
    // --- Operations (deferred-call targets; each ball exposes them by name) -------------------
    // Back to the start, at rest, out of sight, not hit; the Go button shows again.
    void ResetAll();
    // A big blast at a random spot within 10 units around the ball, with the large crash's sound.
    void Explosion();
    // The face camera moves to film the batter from the side while the ball flies.
    void MoveFaceCamera();

    // --- What the player is told (game/stage/PlayCallouts); nothing of the game reads it ----
    // A hit's timing in words; each ball grades the rows of its own sideways table.
    enum class Timing { Perfect, Good, Early, Late };
    static const char* timingText(Timing t);
    // Raised after the hit's rules have run, with its timing and whether it is a home run.
    std::function<void(Timing, bool homerun)> onHitTiming;
    // Raised when a pitched ball that nothing hit goes past the batter, before it is reset.
    std::function<void()> onPassed;
    // Raised for every target the ball crushes, where it was.
    std::function<void(platform::Vec3)> onCrushed;
    // The times after the release at which the bat meets the ball dead on, with no sideways
    // push (after `from`, up to and including `to`), from the ball's own sideways table: the
    // timing cue (game/stage/TimingCue) lights while the pitch is in them.
    struct Window {
        float from, to;
    };
    virtual Window straightWindow() const = 0;

    // --- Fields ------------------------------------------------------------------------------
    // `time` and `hitFlag` come from `PitchedBall`, where the driver and the bot reach them.
    bool isGround = false;
    bool countFlag = false;
    float distance = 0;
    platform::Handle<platform::Label> distanceText;
    int destroyNum = 0;
    platform::Handle<platform::Label> destroyNumText;
    float power = 1;
    platform::Vec3 startPos;
    platform::ObjectRef batter;
    platform::Handle<platform::Animator> anim;  // the batter's
    platform::ObjectRef pitcher;
    platform::ObjectRef faceCamera;
    platform::Handle<platform::Camera> ballCamera;
    platform::ObjectRef swingButton, powerSlider, retireButton, goButton;
    platform::Handle<platform::AudioSource> audioSource;
    platform::Handle<platform::MeshRenderer> mesh;

    // Scene data: the clips.
    std::shared_ptr<platform::AudioClip> sound1;  // landing and large crash
    std::shared_ptr<platform::AudioClip> sound2;  // building crush
    std::shared_ptr<platform::AudioClip> sound3;  // bat hit
    std::shared_ptr<platform::AudioClip> sound4;  // ball camera start

    // Resources, loaded by name when the scene starts (empty: not available).
    std::string obj1;            // "BigExplosion"
    std::string obj2;            // "Exploson10"
    std::string obj3;            // "Effect"
    std::string superExplosion;  // "SuperExplosion"
    std::string cube;            // "Cube"

protected:
    // Finds the scene parts above and starts the ball afresh (not hit, not landed, nothing
    // counted, its clock at 0, at its start position).
    void findSceneParts();
    // Loads the hit's, the crush's and the landing's effects and the debris block by name
    // (`obj1`, `obj2`, `obj3`, `cube`).
    void loadEffects();
    // The driver's controls the ball shows and hides.
    template <class Driver>
    void takeControls(const Driver& driver) {
        swingButton = driver.swingButton;
        powerSlider = driver.powerSlider;
        retireButton = driver.retireButton;
        goButton = driver.goButton;
    }

    // Tells the callouts of a crush at `at`.
    void crushedAt(platform::Vec3 at);
    bool seOn() const;
    void playOnce(const std::shared_ptr<platform::AudioClip>& clip);
    platform::Rigidbody* body() const;
    platform::SphereCollider* sphere() const;
    void setBatterBool(const char* param, bool value);
    platform::SceneObject* spawn(const std::string& resource, platform::Vec3 at);
    // The resource's name when the build has it; empty (and logged) when it is missing.
    std::string loadResource(const char* name);
};

}  // namespace game
