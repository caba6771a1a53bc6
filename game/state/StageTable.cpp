#include "game/state/StageTable.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/backend/FieldRules.h"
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

// One row per stage. A field a row leaves out keeps the default of `Row`. Stages 1 to 6 are
// ranked: their plays end on the result screen and their bests go to "Ranking" .. "Ranking6".
// Stages 3 to 6 each bring a uniform to the costume room with their first result.
constexpr std::array<Row, 8> kRows{{
    {.number = 1,
     .scene = Scenes::Main,
     .numberText = "STAGE 1",
     .nameText = "CITY",
     .japaneseName = "ビルの街",
     .picture = "StageCity",
     .resultPicture = "ResultBack1",
     .plays = "stage1",
     .rankingClass = "Ranking",
     .best = "highscore",
     .medals = {10000, 20000},
     .afterPlay = Scenes::Result,
     .cutin = Cutin::Landing,
     .camera = kBehind,
     .music = "bgmStage"},
    // The bay: its own impact rows, and the camera stays to watch the tanker go up.
    {.number = 2,
     .scene = "MainScene2",
     .numberText = "STAGE 2",
     .nameText = "BAYAREA",
     .japaneseName = "湾岸エリア",
     .picture = "StageBayArea",
     .resultPicture = "ResultBack2",
     .plays = "stage2",
     .rankingClass = "Ranking2",
     .best = "highscore2",
     .medals = {5000, 10000},
     .afterPlay = Scenes::Result,
     .impacts = StageTable::Impacts::Bay,
     .cutin = Cutin::Landing,
     .camera = {{0, 20, -30}, true, Hold::UntilBigCrush},
     .music = "bgmStage"},
    {.number = 3,
     .scene = "MainScene3",
     .numberText = "STAGE 3",
     .nameText = "DESERT",
     .japaneseName = "砂漠の町",
     .picture = "StageDesert",
     .resultPicture = "ResultBack3",
     .plays = "stage3",
     .firstClear = "stage3firstclear",
     .rankingClass = "Ranking3",
     .best = "highscore3",
     .medals = {5000, 10000},
     .uniform = 2,
     .uniformNotice = "stage3firstplay",
     .afterPlay = Scenes::Result,
     .cutin = Cutin::Landing,
     .camera = kBehind,
     .music = "bgmStage"},
    // The zombies scare the pitcher away and the robot pitches; a landing reaches twice as far.
    {.number = 4,
     .scene = "MainScene4",
     .numberText = "STAGE 4",
     .nameText = "ZOMBIE",
     .japaneseName = "ゾンビの町",
     .picture = "StageZombie",
     .resultPicture = "ResultBack4",
     .plays = "stage4",
     .firstClear = "stage4firstclear",
     .rankingClass = "Ranking4",
     .best = "highscore4",
     .medals = {10000, 20000},
     .uniform = 5,
     .uniformNotice = "stage4firstplay",
     .afterPlay = Scenes::Result,
     .robot = true,
     .areaCrushFactor = 40,
     .cutin = Cutin::Landing,
     .camera = {{0, 20, -30}, true, Hold::RobotOnceGone},
     .music = "bgmStage"},
    // The fighters: the cut-in runs in flight, and a time-out weighs each crush 500.
    {.number = 5,
     .scene = "MainScene5",
     .numberText = "STAGE 5",
     .nameText = "FREET",
     .japaneseName = "艦隊決戦",
     .picture = "StageFreet",
     .resultPicture = "ResultBack5",
     .plays = "stage5",
     .firstClear = "stage5firstclear",
     .rankingClass = "Ranking5",
     .best = "highscore5",
     .medals = {4500, 9000},
     .uniform = 3,
     .uniformNotice = "stage5firstplay",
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
     .scene = "MainScene6",
     .numberText = "STAGE 6",
     .nameText = "INVADER",
     .japaneseName = "月面基地",
     .picture = "StageInvader",
     .resultPicture = "ResultBack6",
     .plays = "stage6",
     .firstClear = "stage6firstclear",
     .rankingClass = "Ranking6",
     .best = "highscore6",
     .medals = {5000, 10000},
     .uniform = 4,
     .uniformNotice = "stage6firstplay",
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
     .japaneseName = "母艦",
     .picture = "StageMothership",
     .resultPicture = "ResultBack7",
     .plays = "stage7",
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
     .japaneseName = "スターゲート",
     .picture = "StageStargate",
     .resultPicture = "ResultBack8",
     .plays = "stage8",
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

// The game's rows and those registered from other files, by number. Function-local, so a
// registration in another file's static initialisation finds it made.
std::vector<Row>& table() {
    static std::vector<Row> rows(kRows.begin(), kRows.end());
    return rows;
}

// Why `row` cannot join the table; empty when it can.
std::string refusal(const Row& row) {
    const std::string which =
        "the stage row '" + std::string(row.scene) + "' (number " + std::to_string(row.number) + ")";
    if (row.number < 1) return which + " needs a stage number from 1";
    if (row.scene.empty()) return which + " needs its scene";
    if (row.plays.empty()) return which + " needs its stored key of plays";
    if (row.ranked() && row.best.empty()) return which + " is ranked but has no stored key of its best";
    const std::string_view keys[] = {row.plays, row.best, row.uniformNotice, row.firstClear};
    for (const Row& other : table()) {
        if (other.number == row.number) return which + " has the number of '" + std::string(other.scene) + "'";
        if (other.scene == row.scene) return which + ": its scene has a row already";
        if (row.ranked() && other.rankingClass == row.rankingClass)
            return which + " ranks in '" + std::string(other.scene) + "''s class";
        for (std::string_view key : keys)
            for (std::string_view taken : {other.plays, other.best, other.uniformNotice, other.firstClear})
                if (!key.empty() && key == taken)
                    return which + " stores under \"" + std::string(key) + "\", which '" + std::string(other.scene) +
                           "' has";
    }
    return {};
}

}  // namespace

StageTable::Registration::Registration(const Row& row) {
    // Before the game starts, with nothing to show a message in: a broken row is the build's
    // fault, and the program stops with the reason.
    if (const std::string why = refusal(row); !why.empty()) throw std::logic_error(why);
    // The backend keeps records of the classes it knows only.
    if (row.ranked() && !platform::backend::FieldRules::addRankingClass(std::string(row.rankingClass)))
        throw std::logic_error("the stage row '" + std::string(row.scene) + "': \"" + std::string(row.rankingClass) +
                               "\" cannot be a ranking class");
    auto& rows = table();
    rows.insert(
        std::upper_bound(rows.begin(), rows.end(), row, [](const Row& a, const Row& b) { return a.number < b.number; }),
        row);
}

std::span<const Row> StageTable::rows() {
    return table();
}

const Row& StageTable::row(int32_t k) {
    for (const Row& r : table())
        if (r.number == k) return r;
    return kNone;
}

const Row& StageTable::forScene(std::string_view scene) {
    for (const Row& r : table())
        if (r.scene == scene) return r;
    return kNone;
}

const Row& StageTable::active(const platform::Engine& engine) {
    return forScene(engine.activeSceneName());
}

const Row& StageTable::none() {
    return kNone;
}

const Row& StageTable::opening(int32_t cloth) {
    for (const Row& r : table())
        if (cloth != 0 && r.uniform == cloth) return r;
    return kNone;
}

std::vector<int32_t> StageTable::rankedStages() {
    std::vector<int32_t> out;
    for (const Row& r : table())
        if (r.ranked()) out.push_back(r.number);
    return out;
}

bool StageTable::Valid(int32_t k) {
    return row(k).isStage();
}

std::string_view StageTable::NumberText(int32_t k) {
    return row(k).numberText;
}

std::string_view StageTable::NameText(int32_t k) {
    return row(k).nameText;
}

bool StageTable::Unlocked(const StoredSettings& settings, int32_t k) {
    if (!Valid(k)) return false;
    return k == 1 || settings.get(row(k - 1).playsKey()) > 0;
}

void StageTable::Show(int32_t k, platform::Image* image, platform::Label* number, platform::Label* name) {
    const Row& r = row(k);
    if (!r.isStage()) return;
    if (image) image->setPicture(std::string(r.picture));
    if (number) number->setText(std::string(r.numberText));
    if (name) name->setText(std::string(r.nameText));
}

}  // namespace game
