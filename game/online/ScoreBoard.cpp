/*
 * Drives the ranking screen. Both start and SelectRanking set the shared stage and page numbers
 * and then call fetch, which has the scene's QuickRanking client load the rows. When that ends,
 * the callback clears waiting_, asks the backend for the player's own place and, if offline, sets
 * the time of the next try. On every frame update redraws the status line and the player's
 * highlight from this state, so a page change made through rankingNum shows without a call here.
 * The row colours must be recorded in start before the first highlight.
 */
#include "game/online/ScoreBoard.h"

#include "game/online/OnlineBackend.h"
#include "game/online/QuickRanking.h"
#include "game/online/RankingOutbox.h"
#include "game/state/HomeValues.h"
#include "game/state/Music.h"
#include "game/state/StageTable.h"
#include "platform/backend/Client.h"
#include "platform/backend/FieldRules.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

// Both stay 0 until start sets them to 1.
platform::StaticField<int> ScoreBoard::stageNum{"ScoreBoard", "stageNum", 0};
platform::StaticField<int> ScoreBoard::rankingNum{"ScoreBoard", "rankingNum", 0};

namespace {

constexpr std::string_view kOffline = "ランキングはオフラインです\nThe ranking is offline";
constexpr std::string_view kUnreadable = "ランキングを読み込めませんでした\nThe ranking could not be loaded";
constexpr std::string_view kEmptyPage = "このページにはまだ記録がありません\nNo records on this page yet";
constexpr platform::Color kWarn{1.0f, 0.62f, 0.55f, 1};
constexpr platform::Color kCalm{0.85f, 0.88f, 1.0f, 1};

void setPicture(const platform::Engine& engine, const std::string& path, const std::string& picture) {
    if (auto* image = engine.findComponent<platform::Image>(path)) image->setPicture(picture);
}

}  // namespace

ScoreBoard::ScoreBoard() {
    BB_EXPOSE(SelectRanking);
}

// The first button carries no number, so the loop begins at 2: "SectionButton3" gives 3, while
// "SectionButton1" matches nothing and gives 0.
int ScoreBoard::SectionPage(std::string_view buttonName) {
    if (buttonName == "SectionButton") return 1;
    for (int page = 2; page <= kPages; ++page)
        if (buttonName == "SectionButton" + std::to_string(page)) return page;
    return 0;
}

// The inverse of SectionPage, with the "Canvas/" prefix. The page is not range-checked here, so
// callers keep it within 1..kPages.
std::string ScoreBoard::SectionPath(int page) {
    return page == 1 ? "Canvas/SectionButton" : "Canvas/SectionButton" + std::to_string(page);
}

// A missing panel, text object or label is skipped, so a scene with fewer rows still has the rest
// cleared.
void ScoreBoard::ClearRows(const platform::Engine& engine) {
    for (int row = 1; row <= kRows; ++row) {
        platform::SceneObject* panel = engine.find(std::string(kPanelPath) + std::to_string(row));
        if (!panel) continue;
        for (const char* text : {"Text", "Text2", "Text3", "Text4"}) {
            platform::SceneObject* o = panel->child(text);
            if (auto* label = o ? o->getComponent<platform::Label>() : nullptr) label->setText("");
        }
    }
}

void ScoreBoard::PutRowPictures(const platform::Engine& engine, const std::string& first, const std::string& second,
                                const std::string& third) {
    const std::string* pictures[] = {&first, &second, &third};
    for (int row = 1; row <= 3; ++row)
        setPicture(engine, std::string(kPanelPath) + std::to_string(row) + "/Image", *pictures[row - 1]);
}

void ScoreBoard::ScrollToTop(const platform::Engine& engine) {
    if (platform::SceneObject* content = engine.find(kContentPath)) {
        // Only y is reset; x and z keep the values the scene's layout gave them.
        const platform::Vec3 p = content->transform().localPosition();
        content->transform().setLocalPosition({p.x, 0, p.z});
    }
}

void ScoreBoard::start() {
    Music::ApplySwitch(engine());
    stageNum = 1;
    rankingNum = 1;
    if (statusText) statusText->setActive(false);
    if (ownRankText) ownRankText->setActive(false);
    // The colours are read before update can tint a plate. Read later, a lit row's colour could be
    // stored as its own and the highlight would never go away.
    plates_.clear();
    for (int row = 1; row <= kRows; ++row) {
        auto* plate = engine().findComponent<platform::Image>(std::string(kPanelPath) + std::to_string(row));
        // A row without a plate still adds an entry, so that index row - 1 keeps matching its row
        // in showOwn.
        plates_.push_back(plate ? plate->color() : platform::Color::white());
    }
    fetch();
}

std::string ScoreBoard::OwnName() {
    const std::string name = HomeValues::playerName.get() + HomeValues::id.get();
    // Row names are compared with this string exactly, so it has to be in the normalized form.
    // When normalizing yields nothing, the plain name and tag are used.
    return platform::backend::FieldRules::normalized(name).value_or(name);
}

// An unsent best wins only when it is strictly higher, and then even if the row is on the page.
// With 500 unsent and 400 ranked the unsent line shows; with 400 and 400 the place decides, and
// that line is empty when the row is visible.
std::string ScoreBoard::OwnRankText(const std::optional<OwnPlace>& place, std::optional<int> unsent, bool rowShown) {
    if (unsent && (!place || *unsent > place->score)) {
        const std::string best = std::to_string(*unsent);
        return "あなたのベスト " + best + " は未送信です\nYour best " + best + ": not sent yet";
    }
    if (!place || rowShown) return {};
    const std::string rank = QuickRanking::Grouped(place->rank), total = QuickRanking::Grouped(place->total),
                      score = std::to_string(place->score);
    return "あなた: " + total + "人中 " + rank + "位（" + score + "）\nYou: #" + rank + " of " + total + " (" + score +
           ")";
}

// After each fetch: where the player stands in the class shown, straight from the ranking.
void ScoreBoard::askOwnPlace() {
    const std::string name = OwnName();
    const std::string_view cls = QuickRanking::ClassName(stageNum);
    platform::backend::Client* client = OnlineBackend::Of(engine());
    if (!client || cls.empty() || HomeValues::playerName.get().empty()) return;
    platform::Handle<ScoreBoard> self = this;
    // The stage is copied because stageNum may change before the answer comes; the callback
    // compares the two and drops an answer for a stage no longer shown.
    const int stage = stageNum;
    client->rankOf(
        std::string(cls), name, [self, stage](const platform::backend::Result<platform::backend::Record>& r) {
            if (!self || stage != stageNum) return;  // the screen is gone, or shows another stage now
            self->ownStage_ = stage;
            // A place needs both the rank and the total; a record without a Score counts as 0.
            if (r && r.value().rank && r.value().total)
                self->own_ = OwnPlace{*r.value().rank, *r.value().total, r.value().getInt("Score").value_or(0)};
            else if (r || r.errorCode() == "not_found")
                self->own_.reset();  // in the ranking without a record of that name
            // Other failures keep what was known: the line is no worse than the rows.
        });
}

// The player's row lit on the page that shows it, and the bottom line when no page shown does.
void ScoreBoard::showOwn() {
    auto& e = engine();
    QuickRanking* client = QuickRanking::Live(e);
    const std::string name = OwnName();
    const bool named = !HomeValues::playerName.get().empty();
    // The rank of the page's top row: page 3 starts at 20 * 2 + 1 = 41, so its row 5 holds rank
    // 45.
    const int first = kRows * (rankingNum - 1) + 1;
    bool rowShown = false;
    for (int row = 1; row <= kRows; ++row) {
        bool mine = false;
        // Rows are matched by rank and name together. Without a player name, or while the client's
        // data is not valid, no row is lit.
        if (client && named && client->IsRankingDataValid())
            for (const RankingData& data : client->GetRanking())
                if (data.rankNum == first + row - 1 && data.name && *data.name == name) mine = true;
        rowShown = rowShown || mine;
        auto* plate = e.findComponent<platform::Image>(std::string(kPanelPath) + std::to_string(row));
        const auto index = static_cast<std::size_t>(row - 1);
        // Unlit rows get their recorded colour back each time, which removes the highlight left by
        // an earlier page or stage. The index check covers a plates_ list that is not filled yet.
        if (plate && index < plates_.size()) plate->setColor(mine ? kOwnRow : plates_[index]);
    }
    if (!ownRankText) return;
    // own_ is ignored while ownStage_ names another stage, as it does right after a stage change.
    // The initial 0 matches no ranked stage.
    const std::optional<OwnPlace> place = ownStage_ == stageNum ? own_ : std::nullopt;
    const auto unsent =
        named ? RankingOutbox::UnsentScore(StoredSettings(e), QuickRanking::ClassName(stageNum), name) : std::nullopt;
    const std::string text = OwnRankText(place, unsent, rowShown);
    ownRankText->setActive(!text.empty());
    if (auto* label = ownRankText->getComponent<platform::Label>()) label->setText(text);
}

void ScoreBoard::SelectRanking() {
    auto* list = dropdown ? dropdown->getComponent<platform::Dropdown>() : nullptr;
    const std::vector<int32_t> stages = StageTable::rankedStages();
    // The drop-down's value is an index into the ranked stages, not a stage number. With no list
    // or an index out of range the stage stays as it was, and the page is still reset and fetched
    // again.
    if (list && list->value() >= 0 && list->value() < static_cast<int>(stages.size()))
        stageNum = stages[static_cast<std::size_t>(list->value())];
    auto& e = engine();
    ClearRows(e);
    PutRowPictures(e, image, image2, image3);
    setPicture(e, SectionPath(1), onImage);
    const std::string* offs[] = {&offImage2, &offImage3, &offImage4, &offImage5};
    // offs starts at page 2, hence page - 2: page 5 takes offs[3], which is offImage5.
    for (int page = 2; page <= kPages; ++page) setPicture(e, SectionPath(page), *offs[page - 2]);
    ScrollToTop(e);
    // Set before fetch, because the client reads the stage and page from the shared fields.
    rankingNum = 1;
    fetch();
}

void ScoreBoard::fetch() {
    QuickRanking* client = QuickRanking::Live(engine());
    if (!client) {
        engine().log().warning(className(), "the scene has no ranking client (\"QuickRanking\")");
        return;
    }
    // While this is set, update starts no further fetch and the status line stays empty.
    waiting_ = true;
    // Cancels a retry still due from an earlier offline answer, so it cannot fire on top of this
    // fetch.
    retryAt_ = -1;
    // A best an earlier play could not send goes first, so the rows fetched next include it.
    RankingOutbox::SendAll(engine());
    // The callback can run after the screen is gone; the handle then tests false and nothing is
    // touched.
    platform::Handle<ScoreBoard> self = this;
    client->FetchRanking([self] {
        if (!self) return;
        self->waiting_ = false;
        self->askOwnPlace();
        // Offline: ask again now and then, so the rows fill in once the server answers.
        if (QuickRanking* c = QuickRanking::Live(self->engine()); c && c->LastFetch() == QuickRanking::Fetch::Offline)
            self->retryAt_ = self->engine().time().time + kOfflineRetrySeconds;
        self->showStatus();
    });
}

// None, the outcome before anything was fetched, gives an empty text just as a loaded page with
// rows does.
std::string ScoreBoard::StatusText(QuickRanking::Fetch outcome, bool pageEmpty) {
    switch (outcome) {
    case QuickRanking::Fetch::Offline:
        return std::string(kOffline);
    case QuickRanking::Fetch::Failed:
        return std::string(kUnreadable);
    case QuickRanking::Fetch::Loaded:
        return pageEmpty ? std::string(kEmptyPage) : std::string();
    case QuickRanking::Fetch::None:
        break;
    }
    return {};
}

// The line under the stage choice says why the rows are empty, while they are.
void ScoreBoard::showStatus() {
    QuickRanking* client = QuickRanking::Live(engine());
    if (!client || !statusText) return;
    // Judged by rank rather than by the size of the list: page 2 counts as empty unless some row
    // has a rank from 21 to 40.
    bool pageEmpty = true;
    const int first = kRows * (rankingNum - 1) + 1;
    for (const RankingData& row : client->GetRanking())
        if (row.rankNum >= first && row.rankNum < first + kRows) pageEmpty = false;
    // During a fetch the line is hidden, since LastFetch may still tell of the one before.
    const std::string text = waiting_ ? std::string() : StatusText(client->LastFetch(), pageEmpty);
    statusText->setActive(!text.empty());
    if (auto* label = statusText->getComponent<platform::Label>()) {
        label->setText(text);
        label->setColor(client->LastFetch() == QuickRanking::Fetch::Loaded ? kCalm : kWarn);
    }
}

void ScoreBoard::update() {
    showStatus();  // a page change may have left the page empty
    showOwn();     // ... or moved the player's row on or off it
    // A retry needs no fetch under way, a time that is set, and that time reached: offline at 32.5
    // s means the next try at 42.5 s.
    if (waiting_ || retryAt_ < 0 || engine().time().time < retryAt_) return;
    fetch();
}

}  // namespace game
