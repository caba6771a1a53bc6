#pragma once
// The batting stages, one row per stage scene: everything that differs from one stage to the
// next (its number and titles, the driver's rules, the ball's, the ball camera's, the music),
// and the unlock rule of the whole game: a stage opens once the stage before it has been
// played to its end.
//
// The behaviours read the row of the active scene instead of comparing scene names:
//
//   const StageTable::Row& stage = StageTable::active(engine());
//   if (stage.robot) ...
//
// A scene that is no stage (a test fixture, a screen) reads the default row `StageTable::none()`.
// Adding a stage is one row in StageTable.cpp and its world in scenes/ (docs/architecture.md).
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "platform/engine/Math.h"

namespace platform {
class Engine;
class Image;
class Label;
}  // namespace platform

namespace game {

class StoredSettings;

class StageTable {
public:
    static constexpr int32_t kStages = 8;

    // When the home-run cut-in runs: after the landing, or during the flight (stage 5).
    enum class Cutin { None, Landing, InFlight };
    // The ball's impact rows a stage uses besides the common ones: the bay's own (tanker,
    // shore blocks, nothing else) or the standard big ships (Lucrehulk, spaceship, starship).
    enum class Impacts { Standard, Bay };
    // What the ball camera keeps in view.
    enum class CameraHold {
        Follow,         // the ball, always
        UntilBigCrush,  // the ball until it crushes a big target (its `tankerFlag`), then it stays put
        RobotOnceGone,  // the ball, and the robot's ball once the pitcher has gone
        StartUntilHit,  // its start place until the ball is hit, then the ball
    };
    // How the intro camera ("StartingCamera") moves while it shows: still, circling the
    // heroine, circling the stage's goal "Cube" while looking at it, or turning to watch her.
    enum class IntroMotion { Still, CircleHeroine, CircleGoal, WatchHeroine };
    struct BallCameraRule {
        platform::Vec3 offset;  // from the ball
        bool look;              // turns to the ball
        CameraHold hold;
    };

    struct Row {
        int32_t number = 0;             // stage number 1..8 (`StageSelectManager.stageNum`); 0: no stage
        std::string_view scene{};       // the stage's scene
        std::string_view numberText{};  // as the stage select shows it: "STAGE 1"
        std::string_view nameText{};    // "CITY"

        // The driver.
        int32_t timeOutWeight = 100;   // crush weight of a play that ends by its time
        std::string_view afterPlay{};  // scene loaded 3 s after the play ends
        bool robot = false;            // the robot pitcher ("Robot", "Robot/Sphere") takes over from
                                       // a surprised pitcher; both balls' crushes are shown together
        bool extraDriver = false;      // stage 8: the extra stage's own driver and ball run it
                                       // (game/special); the Go button, the batter's intro and
                                       // the retire button address that driver instead

        // The ball.
        float power = 1;             // strength factor of every hit
        bool steadyHit = false;      // forward and upward hit forces without random parts...
        float lift = 1;              // ...and the upward one times this
        float areaCrushFactor = 20;  // the landing's area crush reaches this many times the ball
                                     // collider's own radius field (game/stage/StageTuning.h)
        Impacts impacts = Impacts::Standard;
        Cutin cutin = Cutin::None;
        bool landingFireworks = true;  // a home run's landing sets off fireworks
        bool fighter = false;          // stage 5: a home run turns into the fighter "zero" in
                                       // flight, and a high landing makes "Kaku"
        bool finale = false;           // stage 7: the mothership "Sky_Cruiser" is met by any part,
                                       // and a ball's third crush leads to the happy end
        float fallFloor = -std::numeric_limits<float>::infinity();  // a batted ball below this is done

        BallCameraRule camera{{30, 10, 0}, true, CameraHold::Follow};
        IntroMotion intro = IntroMotion::Still;
        std::string_view music{};  // sound bank clip of the stage's "BGM"

        bool isStage() const { return number != 0; }
    };

    // The eight stage rows, by number.
    static std::span<const Row> rows();
    // The row of stage number 1..8; the default row for any other number.
    static const Row& row(int32_t stageNum);
    // The row of a stage scene; the default row for a scene that is no stage.
    static const Row& forScene(std::string_view scene);
    // The row of the engine's active scene.
    static const Row& active(const platform::Engine& engine);
    // The row of everything that is no stage.
    static const Row& none();

    static bool Valid(int32_t stageNum) { return stageNum >= 1 && stageNum <= kStages; }
    // "STAGE 1" .. "STAGE 7", "EXTRA STAGE"; empty outside 1..8.
    static std::string_view NumberText(int32_t stageNum);
    // "CITY" .. "MOTHERSHIP", "STARGATE"; empty outside 1..8.
    static std::string_view NameText(int32_t stageNum);
    // Stage 1 always; stage k once stored "stage(k-1)" is above 0; never outside 1..8.
    static bool Unlocked(const StoredSettings& settings, int32_t stageNum);

    // The picture and labels of one stage row (any of them may be missing).
    static void Show(int32_t stageNum, std::string_view picture, platform::Image* image, platform::Label* number,
                     platform::Label* name);
};

}  // namespace game
