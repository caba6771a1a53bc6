#pragma once
// What the two reduced balls, `Ball2` and `Scene20Ball`, share: a stage ball without the
// cut-in, the fireworks, the stage-5 fighter and the stage-7 happy end, with a smaller set of
// targets. Everything not named here is the full ball's (game/stage/Ball.h): the hit, the
// distance, `ResetAll`, the debris lines. Each variant says what it meets in `onTriggerEnter`
// and what its landing takes with it.
//
// Debris comes from a pool of `Ball::kPoolSize` blocks made when the scene starts, as the full
// ball's does, so a play of crushes never piles up new objects.
#include <string>
#include <string_view>

#include "game/stage/Ball.h"

namespace game {

class ReducedBall : public Ball {
public:
    // A pitched, resting or batted ball turns this many degrees about its own x every frame.
    static constexpr float kSpinPerFrame = -10.0f;
    // The landing's area reaches this many times the collider's own radius field, in every
    // stage: also in the robot stage, where the full ball's landing reaches twice as far.
    static constexpr float kAreaFactor = 20.0f;
    static constexpr float kLandingDestDelay = 2.0f;
    static constexpr float kAkagiDestDelay = 2.0f;

    void start() override;
    void update() override;

    // Deferred, 1 s after a hit: the ball camera's sound, while the ball is still in the air.
    void Sound() override;
    void CreateCamera() override;
    void DestCamera() override;

protected:
    // How the variants differ in the shared steps.
    struct Traits {
        bool countsBalls;           // a missed or played-out pitch costs one of the driver's balls
        bool retire;                // it hides and shows the retire button with the controls
        platform::Vec3 faceCamera;  // where the face camera films the batter during the flight
    };
    explicit ReducedBall(Traits traits);

    // The landing on "Ground", then its area crush.
    void land();
    // Area crush: is `o` a target, which object goes out of sight, and what goes to the log.
    virtual bool areaTarget(const platform::SceneObject& o) const = 0;
    virtual platform::SceneObject* areaHidden(platform::SceneObject& o) const = 0;
    virtual std::string areaLog(const platform::SceneObject& o) const = 0;

    // The ball stops where it is, out of sight (no change of gravity).
    void halt();
    // A direct hit on the battleship: it is pushed, the ball stops and its show ends 2 s later.
    void hitAkagi(platform::SceneObject& met);

    // "005339", "civilian", "church" or "building".
    static bool isHouse(std::string_view name);

private:
    Traits traits_;
};

}  // namespace game
