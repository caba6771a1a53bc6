#pragma once
// The batting stages, one row per stage scene: everything that differs from one stage to the
// next (its number, titles and pictures, its stored keys, whether it is ranked and where, the
// uniform it opens, the driver's rules, the ball's, the ball camera's, the music), and the
// unlock rule of the whole game: a stage opens once the stage before it has been played to its
// end.
//
// The behaviours read the row of the active scene, or of the chosen stage, instead of comparing
// scene names or counting stages:
//
//   const StageTable::Row& stage = StageTable::active(engine());
//   if (stage.robot) ...
//   settings.get(StageTable::row(k).bestKey())
//
// A scene that is no stage (a test fixture, a screen) reads the default row `StageTable::none()`.
// The game's eight rows are in StageTable.cpp; a stage of its own file adds its row with a
// `StageTable::Registration` (docs/architecture.md, "How to add a stage").
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "game/state/StoredSettings.h"
#include "platform/engine/Math.h"

namespace platform {
class Engine;
class Image;
class Label;
}  // namespace platform

namespace game {

class StageTable {
public:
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

    // The lowest points of the result screen's middle and high medal.
    struct Medals {
        int32_t middle = 0, high = 0;
    };

    struct Row {
        int32_t number = 0;                // stage number (`StageSelectManager.stageNum`), from 1; 0: no stage
        std::string_view scene{};          // the stage's scene
        std::string_view numberText{};     // as the stage select shows it: "STAGE 1"
        std::string_view nameText{};       // "CITY"
        std::string_view japaneseName{};   // shown under it in the stage select ("ビルの街")
        std::string_view picture{};        // the stage select's picture of the place ("StageCity")
        std::string_view resultPicture{};  // the place behind the result screen ("ResultBack1")

        // Its stored settings. Stored files hold them under these names, so a name never changes.
        std::string_view plays{};       // "stage1": plays that reached their end; above 0 opens the next stage
        std::string_view firstClear{};  // "stage3firstclear": laid out with the others, read by nothing

        // A ranked stage's play ends on the result screen, which counts it, keeps its best and sends
        // the best to the stage's class of the online ranking.
        std::string_view rankingClass{};  // the backend class ("Ranking"); empty: not ranked
        std::string_view best{};          // "highscore": its best points
        Medals medals{};                  // the points its middle and high medal start at
        // The uniform its first result brings to the costume room, behind a lock a rewarded video
        // opens (a `Costume` uniform code; 0: none), and the notice of it the home screen shows
        // ("stage3firstplay": 0 not yet, 1 waiting, 2 seen in the costume room).
        int32_t uniform = 0;
        std::string_view uniformNotice{};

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
        bool ranked() const { return !rankingClass.empty(); }
        // The stored keys, with their default 0. The default row's have no name: reads give 0 and
        // writes are dropped.
        StoredSettings::IntKey playsKey() const { return {plays, 0}; }
        StoredSettings::IntKey bestKey() const { return {best, 0}; }
        StoredSettings::IntKey uniformNoticeKey() const { return {uniformNotice, 0}; }
        StoredSettings::IntKey firstClearKey() const { return {firstClear, 0}; }
    };

    // Adds the row of a stage of its own file to the table, before the game starts:
    //
    //   static const game::StageTable::Registration practice({.number = 9, .scene = "PracticeYard", ...});
    //
    // Its number is one no stage has (the next after the last, for the stage select's arrows to
    // reach it), its scene and its stored keys are its own, and a ranked row has a best key; its
    // ranking class is made known to the backend (platform/backend/FieldRules), which keeps only
    // the classes it knows. A row that breaks these stops the program at its start, saying why.
    struct Registration {
        explicit Registration(const Row& row);
    };

    // Every stage row, by number. Rows are only added before the game starts, so the table and
    // references to its rows stay as they are while it runs.
    static std::span<const Row> rows();
    // The row of stage number k; the default row for a number no stage has.
    static const Row& row(int32_t stageNum);
    // The row of a stage scene; the default row for a scene that is no stage.
    static const Row& forScene(std::string_view scene);
    // The row of the engine's active scene.
    static const Row& active(const platform::Engine& engine);
    // The row of everything that is no stage.
    static const Row& none();
    // The stage whose first result brings the uniform `cloth`; the default row when none does.
    static const Row& opening(int32_t cloth);
    // The numbers of the ranked stages, in order: the ranking screen's stage choice.
    static std::vector<int32_t> rankedStages();

    static bool Valid(int32_t stageNum);
    // "STAGE 1" .. "STAGE 7", "EXTRA STAGE"; empty for a number no stage has.
    static std::string_view NumberText(int32_t stageNum);
    // "CITY" .. "MOTHERSHIP", "STARGATE"; empty for a number no stage has.
    static std::string_view NameText(int32_t stageNum);
    // Stage 1 always; stage k once the stage before it has been played to its end (its stored
    // plays above 0); never a number no stage has.
    static bool Unlocked(const StoredSettings& settings, int32_t stageNum);

    // The picture and labels of one stage row (any of them may be missing).
    static void Show(int32_t stageNum, platform::Image* image, platform::Label* number, platform::Label* name);
};

}  // namespace game
