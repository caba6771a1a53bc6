#pragma once
// The pitched ball of a batting stage: rest, pitch spin, the hit by the bat, the measured
// distance, what it crushes when it enters a volume (a table of rules by the met object's
// name), the landing with its area crush, the ball camera hand-over and the home-run cut-in.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/PitchedBall.h"
#include "game/state/StageTable.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Vec2.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class BoxCollider;
class Camera;
class Collider;
class Label;
class MeshRenderer;
class Rigidbody;
class SceneObject;
class SphereCollider;
} // namespace platform

namespace game {

class GameManager;

class Ball : public PitchedBall {
public:
    // Debris blocks made when the scene starts; a crush never creates objects.
    static constexpr int kPoolSize = 200;
    // Spin of a pitched ball, degrees per second about its own x axis.
    static constexpr float kSpinSpeed = 500.0f;

    Ball();

    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

    // --- Operations (deferred-call targets and public entry points) -------------------------
    // The reduced balls (game/special) are variants of this one: they keep `ResetAll` and
    // their own sound and camera operations, which the deferred calls by name reach.
    void ResetAll();
    void Homerun();
    virtual void Sound();
    virtual void CreateCamera();
    void MoveFaceCamera();
    virtual void DestCamera();
    void Explosion();
    void Fireworks();
    void HappyEnd();

    // --- Fields ------------------------------------------------------------------------------
    // `time` and `hitFlag` come from `PitchedBall`, where the driver and the bot reach them.
    float hitTime = 0;
    bool hitTimeFlag = true;
    bool isGround = false;
    bool countFlag = false;
    float distance = 0;
    platform::Handle<platform::Label> distanceText;
    int destroyNum = 0;
    platform::Handle<platform::Label> destroyNumText;
    float power = 1;
    bool homerunFlag = false;
    bool tankerFlag = false;
    bool happyFlag = true;
    platform::Vec3 startPos;
    platform::Quat startAngle;
    platform::ObjectRef batter;
    platform::Handle<platform::Animator> anim;
    platform::ObjectRef pitcher;
    platform::ObjectRef faceCamera;
    platform::Handle<platform::Camera> ballCamera;
    platform::Handle<GameManager> manager;
    platform::ObjectRef swingButton, powerSlider, retireButton, goButton;
    platform::Handle<platform::AudioSource> audioSource;

    // Scene data: the clips.
    std::shared_ptr<platform::AudioClip> sound1;  // landing and large crash
    std::shared_ptr<platform::AudioClip> sound2;  // building crush
    std::shared_ptr<platform::AudioClip> sound3;  // bat hit
    std::shared_ptr<platform::AudioClip> sound4;  // ball camera start
    std::shared_ptr<platform::AudioClip> sound6;  // extra hit sound of `Homerun`
    std::shared_ptr<platform::AudioClip> fireworksSound;

    // Resources, loaded by name when the scene starts (empty: not available).
    std::string obj1;            // "BigExplosion"
    std::string obj2;            // "Exploson10"
    std::string obj3;            // "Effect"
    std::string superExplosion;  // "SuperExplosion"
    std::string zerosen;         // "zero"
    std::string kaku;            // "Kaku"
    std::string fireworks;       // "Effect_07"
    std::string cube;            // "Cube"

    std::vector<platform::ObjectRef> poolObjList;
    platform::Handle<platform::MeshRenderer> mesh;
    platform::Handle<platform::MeshRenderer> zeroMesh;

    // Home-run cut-in.
    platform::ObjectRef cutin;
    platform::ObjectRef cutinChar;
    platform::Vec2 cutinStartSize;
    platform::Vec3 cutinCharStartPos;
    bool fadeOutFlag = false;
    float cutinCount = 0;

    // One rule of what the ball does with a volume it entered, matched by the name of the
    // volume's object. `onTriggerEnter` runs the first rule that matches. A rule holds in every
    // stage, or only in the stages whose row has the bay's impacts, or only in the others.
    enum class Stage { Any, Bay, NotBay };
    enum class NameTest { Is, Contains };
    struct ImpactRule {
        char row;
        Stage stage;
        NameTest test;
        std::vector<std::string_view> names;
        bool (Ball::*guard)() const;               // extra condition, or none
        void (Ball::*effect)(platform::SceneObject&);  // none: the ball ignores the object
    };
    static const std::vector<ImpactRule>& impactRules();
    // The row letter of the rule that a name meets in the active scene ('\0' when none):
    // what `onTriggerEnter` would do, without doing it.
    char matchRow(std::string_view name) const;

protected:
    // The stage table's row of the active scene: every stage-specific rule reads it.
    const StageTable::Row& stage() const;
    bool seOn() const;
    void playOnce(const std::shared_ptr<platform::AudioClip>& clip);
    platform::Rigidbody* body() const;
    platform::SphereCollider* sphere() const;
    float sliderValue() const;
    void setBatterBool(const char* param, bool value);
    platform::SceneObject* spawn(const std::string& resource, platform::Vec3 at);
    void hide(platform::SceneObject* obj);
    // The resource's name when the build has it; empty (and logged) when it is missing.
    std::string loadResource(const char* name);
    // Makes the `kPoolSize` inactive debris blocks from `cube` at `startPos`.
    void makePool();

    // Shorthands of the rules.
    void count();
    void stop();
    void bigShow(float destDelay);
    // Schedules `DestCamera`, unless the ball already has it coming.
    void handBackAfter(float delay);
    void triple();
    void raiseRecord();
    // Lays pooled blocks through the box of `target`; returns how many were placed.
    int debris(platform::SceneObject& target, float step);

    // Rows.
    bool notHit() const { return !hitFlag; }
    bool notLanded() const { return !isGround; }
    // No big target has stopped the ball for its show since the last hand-back.
    bool notInShow() const { return !tankerFlag; }
    void hit(platform::SceneObject& bat);
    void landing(platform::SceneObject& ground);
    void crushBuilding(platform::SceneObject& met);
    void crushShip(platform::SceneObject& met);
    void crushTanker(platform::SceneObject& met);
    void crushBayTarget(platform::SceneObject& met);
    void crushLucrehulk(platform::SceneObject& met);
    void crushSpaceship(platform::SceneObject& met);
    void crushStarship(platform::SceneObject& met);
    void mothership(platform::SceneObject& met);

    void areaCrush();
    void fleetCrush();
    void fighterChange();
    void cutinSlide();
    void cutinTakeDown();
    void landingCutin();
    void stage5Cutin();
    void updateDistance();
    void showCrushCount();
};

} // namespace game
