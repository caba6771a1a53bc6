#pragma once
// The autoplay bot: plays a batting stage as a decent player would. It waits for the
// controls, sets the power slider, presses Go, watches the pitch and swings so that the bat
// meets the ball in a chosen timing window, and does it again until the play is over. It
// reads only what every batting stage has (scenes/stages/StageBuilder.h): the controls under
// "Canvas", the driver on "GameManager" (the stage driver, or the extra stage's), the
// heroine's "Bat" and the balls of the pitcher and of the robot, so it plays any stage the
// builder makes.
//
//   game::AutoPlayer::attach(engine, {.window = "sweet"});   // after a stage scene loads
//   game::AutoPlayer::attach(engine, {.aimAtGoal = true});   // the extra stage's goal
//
// Windows are the rows of the ball's sideways table, named by the time after the release at
// which the bat meets the ball (see kWindows); "miss" never swings. Aiming at the goal, the
// bot instead works out, for each pitch, the meeting time and the power step whose flight
// passes through the stage's goal "Cube" (a ball whose hit has no random part tells it the
// push of every swing, `PitchedBall::steadyHitForce`), and plays its window otherwise.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/StageTuning.h"
#include "game/state/StagePlay.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Engine;
}

namespace game {

class ExtraStageDriver;
class GameManager;
class PitchedBall;

class AutoPlayer : public platform::Behaviour {
public:
    struct Window {
        std::string_view name;
        float from;  // meeting time after the release, exclusive
        float to;    // inclusive
    };
    // The rows of the sideways table the bat can reach in the batting stages.
    static constexpr std::array<Window, 11> kWindows{{
        {"early3", 1.6999999f, 1.8999999f},
        {"early-sweet", 1.8999999f, 1.9999999f},
        {"early2", 1.9999999f, 2.1999998f},
        {"early1", 2.1999998f, 2.3999999f},
        {"early", 2.3999999f, 2.5f},
        {"sweet", 2.5f, 2.6999998f},
        {"late", 2.6999998f, 2.8f},
        {"late1", 2.8f, 3.0f},
        {"late2", 3.0f, 3.1999998f},
        {"late-sweet", 3.1999998f, 3.3f},
        {"late3", 3.3f, 3.5f},
    }};

    // How the heroine's swing turns the bat (game/stage/StageTuning.h): from the heading it
    // rests at, clockwise seen from above, at this rate, over this many degrees.
    static constexpr float kSweepDegreesPerSecond = tuning::kSweepRate;
    static constexpr float kSweepDegrees = tuning::kSwingStartHeading - tuning::kSwingEndHeading;

    // The window name that stands for aiming at the goal (`Options::aimAtGoal`), so the
    // command line's window option can ask for it.
    static constexpr std::string_view kGoalWindow = "goal";

    struct Options {
        std::string window = "sweet";
        float power = 1.0f;  // slider value to set before each pitch (snaps to its steps)
        bool aimAtGoal = false;
    };
    // Where a swing should meet the ball to send it through the goal: the ball time of the
    // meeting and the slider step.
    struct Aim {
        float meet;
        float power;
    };
    // The aim at the goal "Cube" for the pitch `ball` is flying in; none when there is no goal,
    // the ball's hit is not steady, or no swing the bat can make sends it through.
    std::optional<Aim> aimAtGoalFor(platform::SceneObject& ball) const;

    // The window named `name`; none for "miss" or an unknown name.
    static std::optional<Window> findWindow(std::string_view name);

    // Adds the bot (an object "AutoPlayer" that survives scene loads, so it may be attached
    // before or after a stage loads and plays every stage that follows); attaching again only
    // changes the options. An unknown window name is logged and played as "sweet".
    static AutoPlayer* attach(platform::Engine& engine, const Options& options);
    // How a recorded play knows the bot and a replay brings it back or sets it aside
    // (game/state/StagePlay.h): the program that records or replays plays installs these.
    static StagePlay::BotHooks PlayHooks();

    std::string className() const override { return "AutoPlayer"; }
    void update() override;

    // Options (public so tests can aim at each row).
    std::string window = "sweet";
    float power = 1.0f;
    bool aimAtGoal = false;
    float sweepDegreesPerSecond = kSweepDegreesPerSecond;
    float sweepDegrees = kSweepDegrees;
    // From the click to the bat's first pose in the physics world: the click's frame animates
    // the swing's first pose, the next frame's physics step sees it.
    float latency = 1.0f / 60.0f;

    // What the bot has done, for tests and reports.
    int pitchesRequested = 0;
    int swings = 0;
    // Ball time (seconds after the release) at which each hit met the bat.
    std::vector<float> meetTimes;

private:
    enum class Phase { WaitControls, WaitRelease, WaitSwing, WaitReset, Done };

    bool playOver() const;
    void noteHit(const PitchedBall* ball);
    platform::SceneObject* releasedBall() const;
    // Ball time at which to click so that the bat meets the ball at `meet` (ball time); none
    // when the swing cannot reach it.
    std::optional<float> swingStartFor(float meet, platform::SceneObject& ball) const;

    void restart();

    Phase phase_ = Phase::WaitControls;
    platform::Handle<GameManager> stage_;       // the driver of the play being played...
    platform::Handle<ExtraStageDriver> extra_;  // ...or the extra stage's
    platform::ObjectRef ball_;
    float swingAt_ = 0;
    int waitFrames_ = 0;
    bool hitNoted_ = true;
};

}  // namespace game
