#include "game/state/StageTable.h"

#include <array>
#include <string>

#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

namespace {

using Row = StageTable::Row;
using Cutin = StageTable::Cutin;
using Hold = StageTable::CameraHold;

// The ball camera of most stages: above and behind the ball, looking at it.
constexpr StageTable::BallCameraRule kBehind{{0, 20, -30}, true, Hold::Follow};

// One row per stage. A field a row leaves out keeps the default of `Row`.
constexpr std::array<Row, StageTable::kStages> kRows{{
    {.number = 1,
     .scene = Scenes::Main,
     .numberText = "STAGE 1",
     .nameText = "CITY",
     .afterPlay = Scenes::Result,
     .cutin = Cutin::Landing,
     .camera = kBehind,
     .music = "bgmStage"},
    // The bay: its own impact rows, and the camera stays to watch the tanker go up.
    {.number = 2,
     .scene = Scenes::Main2,
     .numberText = "STAGE 2",
     .nameText = "BAYAREA",
     .afterPlay = Scenes::Result,
     .impacts = StageTable::Impacts::Bay,
     .cutin = Cutin::Landing,
     .camera = {{0, 20, -30}, true, Hold::UntilBigCrush},
     .music = "bgmStage"},
    {.number = 3,
     .scene = Scenes::Main3,
     .numberText = "STAGE 3",
     .nameText = "DESERT",
     .afterPlay = Scenes::Result,
     .cutin = Cutin::Landing,
     .camera = kBehind,
     .music = "bgmStage"},
    // The zombies scare the pitcher away and the robot pitches; a landing reaches twice as far.
    {.number = 4,
     .scene = Scenes::Main4,
     .numberText = "STAGE 4",
     .nameText = "ZOMBIE",
     .afterPlay = Scenes::Result,
     .robot = true,
     .areaCrushFactor = 40,
     .cutin = Cutin::Landing,
     .camera = {{0, 20, -30}, true, Hold::RobotOnceGone},
     .music = "bgmStage"},
    // The fighters: the cut-in runs in flight, and a time-out weighs each crush 500.
    {.number = 5,
     .scene = Scenes::Main5,
     .numberText = "STAGE 5",
     .nameText = "FREET",
     .timeOutWeight = 500,
     .afterPlay = Scenes::Result,
     .cutin = Cutin::InFlight,
     .landingFireworks = false,
     .fighter = true,
     .camera = kBehind,
     .intro = StageTable::IntroMotion::WatchHeroine,
     .music = "bgmStage"},
    // The invaders: steady hits that lift 1.6 times as high.
    {.number = 6,
     .scene = Scenes::Main6,
     .numberText = "STAGE 6",
     .nameText = "INVADER",
     .timeOutWeight = 500,
     .afterPlay = Scenes::Result,
     .steadyHit = true,
     .lift = 1.6f,
     .cutin = Cutin::Landing,
     .camera = kBehind,
     .music = "bgmBoss"},
    // The mothership: stronger hits, no result screen, and a ball that falls below the world
    // is done.
    {.number = 7,
     .scene = Scenes::Last,
     .numberText = "STAGE 7",
     .nameText = "MOTHERSHIP",
     .afterPlay = Scenes::Last3,
     .power = 1.5f,
     .cutin = Cutin::Landing,
     .landingFireworks = false,
     .finale = true,
     .fallFloor = -80,
     .camera = {{0, 10, -50}, true, Hold::StartUntilHit},
     .intro = StageTable::IntroMotion::CircleHeroine,
     .music = "bgmBoss"},
    // The extra stage has its own driver and ball (60 s, no ball limit, a goal); the stage
    // ball's rules of the row still hold for a stage ball that flies there.
    {.number = 8,
     .scene = Scenes::Extra,
     .numberText = "EXTRA STAGE",
     .nameText = "STARGATE",
     .afterPlay = Scenes::StageSelect,
     .extraDriver = true,
     .cutin = Cutin::Landing,
     .landingFireworks = false,
     .camera = {{30, 10, 0}, false, Hold::Follow},
     .intro = StageTable::IntroMotion::CircleGoal,
     .music = "bgmStage"},
}};

// Anything else: no stage rules, and the ball camera beside the ball.
constexpr Row kNone{.afterPlay = Scenes::Result};

}  // namespace

std::span<const Row> StageTable::rows() {
    return kRows;
}

const Row& StageTable::row(int32_t k) {
    return Valid(k) ? kRows[static_cast<std::size_t>(k - 1)] : kNone;
}

const Row& StageTable::forScene(std::string_view scene) {
    for (const Row& r : kRows)
        if (r.scene == scene) return r;
    return kNone;
}

const Row& StageTable::active(const platform::Engine& engine) {
    return forScene(engine.activeSceneName());
}

const Row& StageTable::none() {
    return kNone;
}

std::string_view StageTable::NumberText(int32_t k) {
    return Valid(k) ? row(k).numberText : "";
}

std::string_view StageTable::NameText(int32_t k) {
    return Valid(k) ? row(k).nameText : "";
}

bool StageTable::Unlocked(const StoredSettings& settings, int32_t k) {
    if (!Valid(k)) return false;
    return k == 1 || settings.get(StoredSettings::stage(k - 1)) > 0;
}

void StageTable::Show(int32_t k, std::string_view picture, platform::Image* image, platform::Label* number,
                      platform::Label* name) {
    if (!Valid(k)) return;
    if (image) image->setPicture(std::string(picture));
    if (number) number->setText(std::string(NumberText(k)));
    if (name) name->setText(std::string(NameText(k)));
}

}  // namespace game
