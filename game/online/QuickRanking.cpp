#include "game/online/QuickRanking.h"

#include <memory>
#include <utility>

#include "game/online/OnlineBackend.h"
#include "game/online/RankingOutbox.h"
#include "game/online/ScoreBoard.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/backend/Client.h"
#include "platform/backend/Query.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

namespace pb = platform::backend;

platform::Handle<QuickRanking> QuickRanking::Instance;

namespace {

constexpr std::string_view kLog = "QuickRanking";
constexpr const char* kName = "Name";
constexpr const char* kScore = "Score";
constexpr std::size_t kNameField = 10;
constexpr std::size_t kScoreField = 6;
constexpr std::size_t kIdLength = 11;

bool networkFailure(const pb::Error& e) {
    return e.code == "network" || e.code == "timeout";
}

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!continuation(c)) ++n;
    return n;
}

// The last `n` characters (code points), so a name never loses half a character.
std::string lastCharacters(std::string_view s, std::size_t n) {
    std::size_t pos = s.size();
    for (std::size_t counted = 0; counted < n && pos > 0; ++counted) {
        --pos;
        while (pos > 0 && continuation(s[pos])) --pos;
    }
    return std::string(s.substr(pos));
}

// Left-aligned in a field of `width` characters; longer text stays whole.
std::string padRight(std::string s, std::size_t width) {
    const std::size_t n = characters(s);
    if (n < width) s.append(width - n, ' ');
    return s;
}

std::string removeAll(std::string s, const std::string& part) {
    if (part.empty()) return s;
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

// One submission from the hand-over to its end. The completion holds it, so it lives on after
// its screen; of the screen it holds the badge and the rank line, by handle, and nothing else.
struct Submission {
    platform::Engine* engine = nullptr;
    platform::ObjectRef badge;
    platform::Handle<platform::Label> rankLine;
    std::function<void()> callback;

    void info(std::string_view line) const { engine->log().info(kLog, line); }
    void warning(std::string_view line) const { engine->log().warning(kLog, line); }
    bool onResult() const { return engine->activeSceneName() == Scenes::Result; }
    void end() {
        if (callback) callback();
    }
    void showRank(const std::string& text) const {
        if (rankLine && onResult()) rankLine->setText(text);
    }
    // The write went through and the record stands among the best 100.
    void showBadge() const {
        if (badge && onResult()) badge->setActive(true);
    }
};

}  // namespace

std::string QuickRanking::Grouped(std::int64_t n) {
    const std::string digits = std::to_string(n);
    const std::size_t sign = n < 0 ? 1 : 0;
    // Built forwards (not by inserting into the digits, which GCC 12 at -O3 takes for an
    // overlapping copy): a comma before every group of three counted from the end.
    std::string out(digits, 0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string QuickRanking::RankText(const RankingOutbox::Outcome& outcome) {
    const auto grouped = [](std::int64_t n) { return Grouped(n); };
    using Kind = RankingOutbox::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::Sent:
        if (outcome.record.rank && outcome.record.total)
            return "ランキング " + grouped(*outcome.record.total) + "人中 " + grouped(*outcome.record.rank) +
                   "位\nRanking #" + grouped(*outcome.record.rank) + " of " + grouped(*outcome.record.total);
        return {};
    case Kind::NotSent:
        return std::string(kNotSentYet);
    case Kind::Refused:
        break;
    }
    if (outcome.code == "name_taken")
        return "この名前は別のプレイヤーが使っています\nThis name is taken: decide a new one";
    return "ランキングに載せられない記録です\nThe ranking cannot take this score";
}

namespace {}  // namespace

QuickRanking* QuickRanking::Live(const platform::Engine& engine) {
    if (QuickRanking* q = Instance.get(); q && q->isActiveAndEnabled()) return q;
    QuickRanking* q = engine.findComponent<QuickRanking>("QuickRanking");
    if (q) Instance = q;
    return q;
}

std::string_view QuickRanking::ClassName(int stageNum) {
    return StageTable::row(stageNum).rankingClass;
}

QuickRanking::RowTexts QuickRanking::Texts(const RankingData& row) {
    RowTexts t;
    const std::string name = row.name.value_or(std::string());
    t.rank = std::to_string(row.rankNum);
    const bool tagged = name.find("(ID:") != std::string::npos || name.find("(id:") != std::string::npos;
    if (tagged && characters(name) >= kIdLength) t.id = lastCharacters(name, kIdLength);
    t.name = removeAll(padRight(name, kNameField), t.id);
    t.score = padRight(std::to_string(row.score), kScoreField) + "score";
    return t;
}

void QuickRanking::awake() {
    if (Instance && Instance.get() != this) {
        engine().destroy(&sceneObject());
        return;
    }
    Instance = this;
    // What an earlier play could not send goes now, when the ranking can be reached.
    if (reachable(ClassName(1))) RankingOutbox::SendAll(engine());
}

void QuickRanking::noteOffline(const std::string& reason) {
    if (offlineNoted_) return;
    offlineNoted_ = true;
    engine().log().warning(kLog, "ネットワーク接続がありません。");
    engine().log().info(kLog, "the ranking is offline: " +
                                  (reason.empty() ? std::string("the ranking server has not answered") : reason));
}

bool QuickRanking::reachable(std::string_view className) {
    if (engine().app().reachability() != platform::NetworkReachability::NotReachable) return true;
    noteOffline({});
    pb::Client* client = OnlineBackend::Of(engine());
    if (client && !rechecking_ && !className.empty()) {
        // The reachability is the backend's last answer, so with nothing asked it would never
        // come back: one cheap count asks again, and sets it whichever way it goes.
        rechecking_ = true;
        platform::Handle<QuickRanking> self = this;
        client->count(pb::Query(std::string(className)), [self](const pb::Result<std::int64_t>& r) {
            if (!self) return;
            self->rechecking_ = false;
            if (r) self->offlineNoted_ = false;
        });
    }
    return false;
}

void QuickRanking::SaveRanking(const std::string& name, int score, std::function<void()> callback) {
    auto& e = engine();
    const StoredSettings settings(e);
    const std::string_view cls =
        settings.get(StoredSettings::firstplay) == 1 ? ClassName(1) : ClassName(StageChoice::stageNum);
    if (score <= 0) {
        if (callback) callback();
        return;
    }
    if (name.empty()) {
        e.log().info(kLog, "no player name yet, so the score is not submitted");
        if (callback) callback();
        return;
    }
    if (cls.empty()) {
        if (callback) callback();
        return;
    }
    if (!OnlineBackend::Of(e)) {
        e.log().warning(kLog, std::string("the score is not submitted: ") + std::string(OnlineBackend::kMissing));
        if (callback) callback();
        return;
    }
    // Not reachable: the best is kept on the device all the same, and goes up later.
    reachable(cls);

    auto s = std::make_shared<Submission>();
    s->engine = &e;
    s->callback = std::move(callback);
    // Inactive at this point (the result screen hides them as it starts): a child lookup finds them.
    if (platform::SceneObject* canvas = e.find("Canvas")) {
        s->badge = canvas->child("RankinImage");
        if (platform::SceneObject* line = canvas->child(std::string(kRankLine)))
            s->rankLine = line->getComponent<platform::Label>();
    }
    RankingOutbox::Submit(e, {std::string(cls), name, score}, [s](const RankingOutbox::Outcome& o) {
        using Kind = RankingOutbox::Outcome::Kind;
        if (o.kind == Kind::Sent) {
            const bool wrote = o.record.outcome.value_or("new") != "unchanged";
            if (o.record.outcome.value_or("new") == "new") {
                // A newcomer's record: the swoosh, and how many the class holds now.
                s->info("シュピーン");
                s->info("どうだ！！");
                s->info("件数 : " + std::to_string(o.record.total.value_or(0)));
            }
            // The answer says whether the record stands among the best 100 (a tie at the cut
            // leaves the one that reached it first ahead); a best it held already shows no badge.
            if (wrote && o.record.ranked.value_or(false)) s->showBadge();
        } else if (o.kind == Kind::Refused) {
            // A name the server refuses says why here (its field rules, in its own words).
            s->warning("the score was not submitted: " + o.message);
        } else {
            s->warning("the score was not submitted now and is kept to send later" +
                       (o.message.empty() ? std::string() : ": " + o.message));
        }
        s->showRank(RankText(o));
        s->end();
    });
}

void QuickRanking::FetchRanking(std::function<void()> callback) {
    const std::string_view cls = ClassName(ScoreBoard::stageNum);
    if (!reachable(cls)) {
        lastFetch_ = Fetch::Offline;
        lastProblem_ = "ネットワーク接続がありません。";
        if (callback) callback();
        return;
    }
    pb::Client* client = OnlineBackend::Of(engine());
    if (!client || cls.empty()) {
        rankingDataValid_ = false;
        lastFetch_ = Fetch::Failed;
        lastProblem_ = client ? "no ranking for stage " + std::to_string(ScoreBoard::stageNum.get())
                              : std::string(OnlineBackend::kMissing);
        if (callback) callback();
        return;
    }
    platform::Handle<QuickRanking> self = this;
    client->find(pb::Query(std::string(cls)).orderBy(kScore, true).limitTo(count),
                 [self, callback = std::move(callback)](const pb::Result<std::vector<pb::Record>>& r) {
                     if (!self) return;  // its screen is gone
                     self->fetched(r);
                     if (callback) callback();
                 });
}

void QuickRanking::fetched(const pb::Result<std::vector<pb::Record>>& r) {
    if (!r) {
        rankingDataValid_ = false;
        lastProblem_ = r.errorMessage();
        if (networkFailure(r.error())) {
            lastFetch_ = Fetch::Offline;
            noteOffline(r.errorMessage());
        } else {
            lastFetch_ = Fetch::Failed;
            engine().log().warning(kLog, "the ranking could not be read: " + r.errorMessage());
        }
        return;
    }
    offlineNoted_ = false;
    rankingDataList.clear();
    // Every row is kept, whatever page is chosen: a page change renders from them.
    int rank = 0;
    for (const pb::Record& record : r.value()) {
        if (rank == count) break;
        const std::string* name = record.getString(kName);
        rankingDataList.emplace_back(++rank, name ? std::optional<std::string>(*name) : std::nullopt,
                                     record.getInt(kScore).value_or(0), record.objectId);
    }
    rankingDataValid_ = true;
    lastFetch_ = Fetch::Loaded;
    lastProblem_.clear();
    GetRankingByText();
}

void QuickRanking::GetRankingByText() {
    if (!rankingDataValid_) return;
    const int page = ScoreBoard::rankingNum;
    if (page < 1 || page > ScoreBoard::kPages) return;
    const int first = ScoreBoard::kRows * (page - 1) + 1, last = ScoreBoard::kRows * page;
    auto& e = engine();
    for (const RankingData& row : rankingDataList) {
        if (row.rankNum < first || row.rankNum > last) continue;
        const int panelNumber = row.rankNum - ScoreBoard::kRows * (page - 1);
        platform::SceneObject* panel = e.find(std::string(ScoreBoard::kPanelPath) + std::to_string(panelNumber));
        if (!panel) continue;
        const RowTexts t = Texts(row);
        auto put = [panel](const char* child, const std::string& text) {
            platform::SceneObject* o = panel->child(child);
            if (auto* label = o ? o->getComponent<platform::Label>() : nullptr) label->setText(text);
        };
        // The first three rows of page 1 show their rank pictures instead.
        if (page != 1 || row.rankNum > 3) put("Text", t.rank);
        put("Text2", t.name);
        put("Text3", t.id);
        put("Text4", t.score);
    }
}

void QuickRanking::FetchPlayerCount(std::function<void()> callback) {
    pb::Client* client = OnlineBackend::Of(engine());
    if (!client) {
        if (callback) callback();
        return;
    }
    platform::Handle<QuickRanking> self = this;
    client->count(pb::Query(rankingClassName),
                  [self, callback = std::move(callback)](const pb::Result<std::int64_t>& r) {
                      if (!self) return;
                      if (r) self->playerCount_ = static_cast<int>(r.value());
                      if (callback) callback();
                  });
}

void QuickRanking::SetPlayerCounter() {
    if (auto* label = engine().findComponent<platform::Label>("Text2"))
        label->setText("Total Player Count: " + std::to_string(playerCount_));
}

}  // namespace game
