// "RankingScene": the online ranking of one stage at a time. The stage choice at the top, the
// twenty rows of the chosen page (ranks 1-20 .. 81-100) in the middle (the player's own lit),
// the five section buttons under them, the player's own place when the page does not show it,
// and the way home, with the web page of the ranking beside it when a server keeps it. The rows
// all fit on the screen, so the list never needs scrolling (the scroll view is there for the
// page changes' "back to the top").
#include <array>
#include <string>

#include "game/online/ButtonChangeRankingNum.h"
#include "game/online/ButtonRankingNum.h"
#include "game/online/ButtonRankingPage.h"
#include "game/online/QuickRanking.h"
#include "game/online/Ranking.h"
#include "game/online/ScoreBoard.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;
using scenes::kit::control;
using scenes::kit::label;

using scenes::kit::kGold;
constexpr Color kInk{0.13f, 0.11f, 0.25f, 1};
constexpr Color kTagInk{0.55f, 0.36f, 0.05f, 1};
constexpr Color kWarn{1.0f, 0.62f, 0.55f, 1};
constexpr Color kOwnInk{1.0f, 0.86f, 0.5f, 1};

// Canvas units. Twenty rows of this height fill the list.
constexpr float kRowHeight = 58;
constexpr float kListWidth = 1040;
constexpr float kListTop = 1585;
constexpr float kListHeight = kRowHeight * game::ScoreBoard::kRows;

// The pictures of rows 1..3 on page 1, and the plain one of the other pages.
constexpr const char* kRankPictures[] = {"RankGold", "RankSilver", "RankBronze"};
constexpr const char* kPlainRank = "RankPlain";
constexpr const char* kTabOn = "SectionOn";
constexpr const char* kTabOff = "SectionOff";

void buildRow(Engine& e, SceneObject* content, int row) {
    const float y = kListHeight - (static_cast<float>(row) - 0.5f) * kRowHeight;
    SceneObject* panel = control(e, content, ("Panel" + std::to_string(row)).c_str(), {kListWidth / 2, y},
                                 {kListWidth - 8, kRowHeight - 6});
    auto* plate = panel->addComponent<platform::Image>("RankRow");
    plate->setRaycastTarget(false);
    // Every other row a touch darker, so the eye keeps to its row.
    if (row % 2 == 0) plate->setColor({0.9f, 0.91f, 0.97f, 1});
    const float mid = (kRowHeight - 6) / 2;
    if (row <= 3) {
        control(e, panel, "Image", {70, mid}, {54, 54})
            ->addComponent<platform::Image>(kRankPictures[row - 1])
            ->setRaycastTarget(false);
    }
    struct Cell {
        const char* name;
        float left, width, size;
        Color colour;
        TextAlignment align;
    };
    const Cell cells[] = {{"Text", 20, 100, 38, kInk, TextAlignment::Center},
                          {"Text2", 135, 420, 38, kInk, TextAlignment::Left},
                          {"Text3", 560, 250, 28, kTagInk, TextAlignment::Left},
                          {"Text4", 812, 220, 34, kInk, TextAlignment::Left}};
    for (const Cell& c : cells)
        label(e, panel, c.name, {c.left + c.width / 2, mid}, {c.width, kRowHeight - 6}, "", c.size, c.colour, c.align)
            ->setRaycastTarget(false);
}

void buildRankingScene(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>("RankingBack")->setRaycastTarget(false);
    label(e, canvas, "TitleText", {540, 1840}, {1000, 110}, "RANKING  ランキング", 84, kGold);

    // The list: a scroll view whose content holds the twenty rows, its top at the view's top.
    SceneObject* view = control(e, canvas, "Scroll View", {540, kListTop - kListHeight / 2}, {kListWidth, kListHeight});
    SceneObject* viewport = scenes::kit::fill(e, view, "Viewport");
    SceneObject* content = e.createObject("Content", viewport);
    auto* layout = content->addComponent<platform::RectTransform>();
    layout->setAnchors({0, 1}, {1, 1});
    layout->setPivot({0.5f, 1});
    layout->setSizeDelta({0, kListHeight});
    layout->setAnchoredPosition({0, 0});
    auto* scroll = view->addComponent<platform::ScrollRect>();
    scroll->setViewport(viewport);
    scroll->setContent(content);
    for (int row = 1; row <= game::ScoreBoard::kRows; ++row) buildRow(e, content, row);

    // The section buttons: each shows its page (ButtonChangeRankingNum) and lights itself
    // (ButtonRankingNum); page 1 is lit as the screen opens.
    static constexpr std::array<const char*, 5> kCaptions{"1-20", "21-40", "41-60", "61-80", "81-100"};
    for (int page = 1; page <= game::ScoreBoard::kPages; ++page) {
        const std::string path = game::ScoreBoard::SectionPath(page);
        const std::string name = path.substr(path.find('/') + 1);
        SceneObject* b = scenes::kit::button(e, canvas, name.c_str(), {540 + 206 * static_cast<float>(page - 3), 365},
                                             {196, 100}, kCaptions[static_cast<std::size_t>(page - 1)],
                                             {page == 1 ? kTabOn : kTabOff, Color::white(), 38});
        auto* change = scenes::kit::wireClick<game::ButtonChangeRankingNum>(b);
        change->image = kRankPictures[0];
        change->image2 = kRankPictures[1];
        change->image3 = kRankPictures[2];
        change->image4 = kPlainRank;
        auto* look = scenes::kit::wireClick<game::ButtonRankingNum>(b);
        look->offImage = look->offImage2 = look->offImage3 = look->offImage4 = look->offImage5 = kTabOff;
        look->onImage = look->onImage2 = look->onImage3 = look->onImage4 = look->onImage5 = kTabOn;
    }

    scenes::menu::homeButton(e, canvas, {540, 115}, {420, 120});
    // The ranking's web page, marked for this player: only when a server keeps it.
    scenes::kit::wireClick<game::ButtonRankingPage>(
        scenes::kit::button(e, canvas, "WebButton", {920, 115}, {230, 100}, "WEB", {"SectionOff", Color::white(), 40}));

    // Where the player stands when the page shown does not have their row, or that their best is
    // not sent yet.
    auto* own = label(e, canvas, "OwnRankText", {540, 250}, {1000, 96}, "", 34, kOwnInk);
    own->setRaycastTarget(false);

    // Why the rows are empty, while they are: the ranking offline or unreadable, or the page
    // without records yet.
    auto* status = label(e, canvas, "StatusText", {540, 1636}, {1000, 84}, "", 32, kWarn);
    status->setRaycastTarget(false);

    // The stage choice, last on the canvas so its open list lies over the rows.
    SceneObject* choice = control(e, canvas, "Dropdown", {540, 1730}, {640, 96});
    choice->addComponent<platform::Image>("FieldBase");
    auto* dropdown = choice->addComponent<platform::Dropdown>();
    label(e, choice, "Arrow", {595, 48}, {60, 96}, "▼", 36, kInk)->setRaycastTarget(false);
    std::vector<std::string> options;
    for (int32_t stage : game::StageTable::rankedStages())
        options.push_back(std::string(game::StageTable::NumberText(stage)) + "  " +
                          std::string(game::StageTable::NameText(stage)));
    dropdown->setOptions(std::move(options));

    auto* board = e.createObject("ScoreBoard")->addComponent<game::ScoreBoard>();
    board->dropdown = choice;
    board->image = kRankPictures[0];
    board->image2 = kRankPictures[1];
    board->image3 = kRankPictures[2];
    board->onImage = kTabOn;
    board->offImage2 = board->offImage3 = board->offImage4 = board->offImage5 = kTabOff;
    board->statusText = &status->sceneObject();
    board->ownRankText = &own->sceneObject();
    platform::Handle<game::ScoreBoard> h = board;
    dropdown->onValueChanged.addListener([h](int) {
        if (h) h->SelectRanking();
    });

    e.createObject("QuickRanking")->addComponent<game::QuickRanking>();
    // The backend's connectivity probe: no screen depends on it.
    e.createObject("ConnectionProbe")->addComponent<game::Ranking>();
    scenes::menu::menuMusic(e, "bgmMenu");
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();  // Escape on the desktop goes home
}

scenes::SceneRegistration reg("RankingScene", buildRankingScene);

}  // namespace
