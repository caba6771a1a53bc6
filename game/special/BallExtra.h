#pragma once
// The ball of the extra stage "MainSceneExtra", a variant of the stage ball: the same pitch,
// spin, hit, distance and ball camera, with the extra stage's differences. Its hit has no
// random part and no sweet spot (no home runs), its sideways push comes from its own table,
// it has no debris pool (each crush lays new blocks), no cut-in and no stage rules of the
// numbered stages; it feeds the extra stage's own record, and a ball that enters the goal,
// any object whose name contains "Cube", leads to the ending "MainSceneEnd" 1.8 s later.
// A pitch is never counted: balls are unlimited.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/BallBase.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Collider;
}  // namespace platform

namespace game {

class StageExtraGameManager;

class BallExtra : public BallBase {
public:
    static constexpr float kSpinSpeed = 500.0f;       // degrees per second about its own x axis
    static constexpr float kGoalDelay = 1.8f;         // the goal to the ending
    static constexpr float kShowSeconds = 2.0f;       // a landing or a big contact to the reset
    static constexpr float kLastStageFloor = -50.0f;  // in the last stage a ball below this is done

    BallExtra();

    std::string className() const override { return "BallExtra"; }
    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

    // --- Operations (deferred-call targets, with those of `BallBase`) -----------------------
    void CreateCamera();
    void DestCamera();
    void Sound();
    void MoveScene();

    // The sideways push of a hit at `t` seconds after the release (x only; 0: none).
    static float SidewaysForce(float t);
    // A hit's timing grade by that push: none is Perfect (straight on, at the goal), 80 or less
    // to a side Good, the rest Early (pulled to -x) or Late (pushed to +x).
    static Timing timingAt(float secondsSinceRelease);
    // The sideways table's row without a push.
    Window straightWindow() const override;
    // The extra ball's hit is the same every time: forward, upward and sideways together.
    std::optional<platform::Vec3> steadyHitForce(float t, float slider) const override;

    // --- Fields (with those of `BallBase`) ------------------------------------------------------
    platform::Handle<StageExtraGameManager> manager;

    // One rule of what the ball does with a volume it entered, by the name of the volume's
    // object; `onTriggerEnter` runs the first that matches and nothing more.
    enum class NameTest { Is, Contains };
    struct ImpactRule {
        char row;
        NameTest test;
        std::vector<std::string_view> names;
        bool (BallExtra::*guard)(const platform::SceneObject&) const;  // extra condition, or none
        void (BallExtra::*effect)(platform::SceneObject&);             // none: nothing happens
    };
    static const std::vector<ImpactRule>& impactRules();
    // The row letter of the rule the object `met` meets now ('\0' when none), without acting.
    char matchRow(const platform::SceneObject& met) const;
    // Whether `o` is a debris block (an instance of "Cube" retiring by itself), which shares
    // the goal's name but is never the goal.
    static bool IsDebrisBlock(const platform::SceneObject& o);

private:
    float sliderValue() const;
    // Counts a crush of `where`.
    void count(const platform::SceneObject& where);
    void freeze();
    void bigShow();
    void debris(platform::SceneObject& target);
    void showControls(bool on);

    bool notHit(const platform::SceneObject&) const { return !hitFlag; }
    bool notLanded(const platform::SceneObject&) const { return !isGround; }
    bool notDebris(const platform::SceneObject& o) const { return !IsDebrisBlock(o); }
    void hit(platform::SceneObject& bat);
    void landing(platform::SceneObject& ground);
    void crushBuilding(platform::SceneObject& met);
    void carrier(platform::SceneObject& met);
    void bigShip(platform::SceneObject& met);
    void goal(platform::SceneObject& met);
    void areaCrush();
};

}  // namespace game
