#pragma once
// The pitched ball of a batting stage: rest, pitch spin, the hit by the bat, the measured
// distance, what it crushes when it enters a volume (a table of rules by the met object's
// name), the landing with its area crush, the ball camera hand-over and the home-run cut-in.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/BallBase.h"
#include "game/state/StageTable.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Vec2.h"

namespace platform {
class AudioClip;
class Collider;
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace game {

class GameManager;

class Ball : public BallBase {
public:
    // Debris blocks made when the scene starts; a crush never creates objects.
    static constexpr int kPoolSize = 200;
    // Spin of a pitched ball, degrees per second about its own x axis.
    static constexpr float kSpinSpeed = 500.0f;

    Ball();

    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

    // --- Operations (deferred-call targets, with those of `BallBase`) -----------------------
    // The reduced balls (game/special) are variants of this one: they keep `ResetAll` and
    // their own sound and camera operations, which the deferred calls by name reach.
    void Homerun();
    virtual void Sound();
    virtual void CreateCamera();
    virtual void DestCamera();
    void Fireworks();
    void HappyEnd();

    // --- Fields (with those of `BallBase`) ------------------------------------------------------
    float hitTime = 0;
    bool hitTimeFlag = true;
    bool homerunFlag = false;
    bool tankerFlag = false;
    bool happyFlag = true;
    platform::Quat startAngle;
    platform::Handle<GameManager> manager;

    // Scene data: the clips beyond the shared ones.
    std::shared_ptr<platform::AudioClip> sound6;  // extra hit sound of `Homerun`
    std::shared_ptr<platform::AudioClip> fireworksSound;

    // Resources beyond the shared ones, loaded by name when the scene starts (empty: not
    // available).
    std::string zerosen;    // "zero"
    std::string kaku;       // "Kaku"
    std::string fireworks;  // "Effect_07"

    std::vector<platform::ObjectRef> poolObjList;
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
        bool (Ball::*guard)() const;                   // extra condition, or none
        void (Ball::*effect)(platform::SceneObject&);  // none: the ball ignores the object
    };
    static const std::vector<ImpactRule>& impactRules();

    // A hit's timing grade (see `BallBase`): the rows of the sideways table grouped. The sweet
    // spots are Perfect, the rows that push the ball 80 or less to a side Good, the rest Early
    // (pulled to -x) or Late (pushed to +x).
    static Timing timingAt(float secondsSinceRelease);
    // The sideways table's row without a push.
    Window straightWindow() const override;
    // The row letter of the rule that a name meets in the active scene ('\0' when none):
    // what `onTriggerEnter` would do, without doing it.
    char matchRow(std::string_view name) const;

protected:
    // The stage table's row of the active scene: every stage-specific rule reads it.
    const StageTable::Row& stage() const;
    float sliderValue() const;
    void hide(platform::SceneObject* obj);
    // Makes the `kPoolSize` inactive debris blocks from `cube` at `startPos`.
    void makePool();

    // Shorthands of the rules. `count` counts a crush (of `where`, or where the ball is).
    void count(const platform::SceneObject* where = nullptr);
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

}  // namespace game
