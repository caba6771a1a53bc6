// "ResultScene": the result of a play of stages 1 to 6. The statistics rows, the grade picture
// and the background, the new-uniform and ranked-in badges, the ranking client, and the ways
// on: replay, next stage, home (only home after the very first play). The advertising banner
// takes the strip at the top, so the title stands below it.
#include <string>
#include <string_view>

#include "game/online/QuickRanking.h"
#include "game/progress/ButtonStage.h"
#include "game/progress/GradeWords.h"
#include "game/progress/ResultBackImage.h"
#include "game/progress/ResultFrontImage.h"
#include "game/progress/ResultGameManager.h"
#include "game/progress/StartButton.h"
#include "game/settings/ButtonTitle.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;

constexpr Color kValue{1, 1, 1, 1};
constexpr Color kRankInk{1.0f, 0.93f, 0.7f, 1};
constexpr Color kCaption{0.9f, 0.92f, 1, 1};

using scenes::kit::control;
using scenes::kit::label;
using scenes::kit::wireClick;

SceneObject* button(Engine& e, SceneObject* parent, const char* name, Vec2 center, const char* caption) {
    return scenes::kit::button(e, parent, name, center, {620, 150}, caption,
                               {"ButtonBase", scenes::kit::kButtonColour, 50});
}

void buildResultScene(Engine& e) {
    using platform::TextAlignment;
    SceneObject* canvas = scenes::kit::canvas(e);

    // Drawn first, under everything else.
    SceneObject* back = scenes::kit::fill(e, canvas, "BackImage");
    // Stage 1's place until the background picks the played stage's (their rows name them).
    back->addComponent<platform::Image>(std::string(game::StageTable::row(1).resultPicture))->setRaycastTarget(false);
    back->addComponent<game::ResultBackImage>();

    label(e, canvas, "ResultTitle", {540, 1680}, {900, 130}, "結果  RESULT", 96, scenes::kit::kGold,
          TextAlignment::Center);

    // The medal of the play's points, and in words what it is and where its band starts.
    SceneObject* grade = control(e, canvas, "FrontImage", {540, 1492}, {308, 210});
    grade->addComponent<platform::Image>("ResultGradeLow")->setRaycastTarget(false);
    auto* front = grade->addComponent<game::ResultFrontImage>();
    front->image = "ResultGradeLow";
    front->image2 = "ResultGradeMiddle";
    front->image3 = "ResultGradeHigh";
    SceneObject* words = control(e, canvas, "GradeWords", {540, 1318}, {520, 120});
    label(e, words, "Medal", {260, 92}, {520, 52}, "", 44, scenes::kit::kGold);
    label(e, words, "Band", {260, 30}, {520, 68}, "", 28, kCaption);
    words->addComponent<game::GradeWords>();

    // The badges, each with what it means under it: a new uniform to be had in the costume
    // room, and a best that got into the online ranking.
    SceneObject* fresh = control(e, canvas, "NewImage", {900, 1490}, {220, 120});
    fresh->addComponent<platform::Image>("NewBadge");
    label(e, fresh, "Text", {110, -28}, {240, 70}, "新しいユニフォーム\nNEW UNIFORM", 26, kCaption);
    SceneObject* rankin = control(e, canvas, "RankinImage", {180, 1490}, {240, 120});
    rankin->addComponent<platform::Image>("RankinBadge");
    label(e, rankin, "Text", {120, -28}, {240, 70}, "ランキング入り！\nIN THE RANKING", 26, kCaption);

    // One row per statistic: caption on the left, value on the right; the crush rate's percent
    // sign (its own label) ends where the other values end.
    struct Row {
        const char* caption;
        const char* captionName;
        const char* value;
        float y;
    };
    const Row rows[] = {{"飛距離  DISTANCE", "DistanceText", "DistanceTMP", 1195},
                        {"ホームラン  HOME RUN", "HomerunText", "HomerunTMP", 1100},
                        {"破壊  CRUSH", "CrushText", "CrushTMP", 1005},
                        {"破壊率  CRUSH RATE", "CrushRateText", "CrushPerNumTMP", 910},
                        {"得点  POINTS", "PointsText", "NumTMP", 790},
                        {"ハイスコア  HIGH SCORE", "HighScoreText", "HighScoreTMP", 695}};
    constexpr float kValueRight = 960, kPercentWidth = 48;
    for (const Row& r : rows) {
        label(e, canvas, r.captionName, {330, r.y}, {540, 100}, r.caption, 46, scenes::kit::kGold, TextAlignment::Left);
        const float right = r.value == std::string_view("CrushPerNumTMP") ? kValueRight - kPercentWidth : kValueRight;
        label(e, canvas, r.value, {right - 170, r.y}, {340, 100}, "", 76, kValue, TextAlignment::Right);
    }
    label(e, canvas, "PerTMP", {kValueRight - kPercentWidth + 45, 910}, {90, 100}, "%", 76, kValue,
          TextAlignment::Left);
    // Where the new best stands in the online ranking, or that it is not sent yet: written by the
    // ranking client, shown with the high score.
    label(e, canvas, std::string(game::QuickRanking::kRankLine).c_str(), {540, 573}, {1040, 112}, "", 44, kRankInk,
          TextAlignment::Center)
        ->setRaycastTarget(false);

    wireClick<game::StartButton>(button(e, canvas, "StartButton", {540, 440}, "もう一度  RETRY"));
    wireClick<game::ButtonStage>(button(e, canvas, "StageButton", {540, 280}, "次のステージ  NEXT STAGE"));
    // The two home buttons: the second stands alone after the very first play.
    wireClick<game::ButtonTitle>(button(e, canvas, "TitleButton", {540, 120}, "ホーム  HOME"));
    wireClick<game::ButtonTitle>(button(e, canvas, "TitleButton2", {540, 280}, "ホーム  HOME"));

    scenes::kit::music(e, "bgmResult");
    scenes::menu::banner(e);
    // Escape on the desktop goes home once the way home is shown.
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>()->homeButtons = {"Canvas/TitleButton",
                                                                                    "Canvas/TitleButton2"};

    // The ranking client the result hands a new best to; before the result's driver, so it has
    // registered when the driver starts.
    e.createObject("QuickRanking")->addComponent<game::QuickRanking>();
    e.createObject("ResultGameManager")->addComponent<game::ResultGameManager>();
}

scenes::SceneRegistration reg("ResultScene", buildResultScene);

}  // namespace
