#include "game/online/QuickRanking.h"

#include <memory>
#include <utility>

#include "game/online/OnlineBackend.h"
#include "game/online/ScoreBoard.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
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
// The best this many stand in a class's ranking (the server keeps no more).
constexpr int kRanked = 100;
// The lookup of a newcomer's trim, as many as could be there before the server trims.
constexpr int kTrimLookup = 200;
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

// One submission from its lookup to its end. The completions share it, so it lives on after
// its screen; of the screen it holds the badge, by handle, and nothing else.
struct Submission {
    platform::Engine* engine = nullptr;
    pb::Client* client = nullptr;
    std::string className;
    std::string name;
    std::int32_t score = 0;
    platform::ObjectRef badge;
    std::function<void()> callback;
    bool ended = false;

    void info(std::string_view line) const { engine->log().info(kLog, line); }
    void warning(std::string_view line) const { engine->log().warning(kLog, line); }
    void end() {
        if (ended) return;
        ended = true;
        if (callback) callback();
    }
    // The write went through and the record stands among the best 100.
    void showBadge() const {
        if (badge && engine->activeSceneName() == Scenes::Result) badge->setActive(true);
    }
    void failed(std::string_view step, const pb::Error& e) const {
        warning("the score was not submitted (" + std::string(step) + "): " + e.message);
    }
};
using SubmissionPtr = std::shared_ptr<Submission>;

void newcomer(const SubmissionPtr& s);

// The player's own record of the class, when there is one: of the records this device may
// change (its installation's, or its logged-in user's), the one under the player's ranking
// name. A record of that name from another device is someone else's as far as this one goes.
void findOwn(const SubmissionPtr& s, const std::function<void(std::optional<pb::Record>)>& found) {
    s->client->find(pb::Query(s->className).ownedByMe().orderBy(kScore, true),
                    [s, found](const pb::Result<std::vector<pb::Record>>& r) {
                        if (!r) {
                            s->failed("lookup", r.error());
                            s->end();
                            return;
                        }
                        for (const pb::Record& record : r.value()) {
                            const std::string* name = record.getString(kName);
                            if (name && *name == s->name) {
                                found(record);
                                return;
                            }
                        }
                        found(std::nullopt);
                    });
}

// The player's better score replaces their own record's in place.
void replace(const SubmissionPtr& s, const pb::Record& own) {
    pb::Record change;
    change.className = s->className;
    change.objectId = own.objectId;
    change.set(kScore, s->score);
    s->client->save(std::move(change), [s](const pb::Result<pb::Record>& r) {
        if (r) {
            // The record was in the best 100 and only rose.
            s->showBadge();
            s->end();
            return;
        }
        if (r.errorCode() == "forbidden" || r.errorCode() == "not_found") {
            // The record is no longer this device's to change (its log-in ended meanwhile), or
            // it has left the ranking meanwhile: nothing of it is touched, the refusal is said
            // here once, and the player comes in as a newcomer.
            s->info("the record of this name cannot be changed from this device (" + r.errorMessage() +
                    "); submitting as a newcomer");
            newcomer(s);
            return;
        }
        s->failed("update", r.error());
        s->end();
    });
}

// Developer lines only: how many the class holds after a newcomer's save. The server keeps
// it to the best 100, so nothing is deleted here.
void trimCheck(const SubmissionPtr& s) {
    s->client->find(pb::Query(s->className).orderBy(kScore, true).limitTo(kTrimLookup),
                    [s](const pb::Result<std::vector<pb::Record>>& r) {
                        if (!r) {
                            s->info("失敗・・・");
                            s->end();
                            return;
                        }
                        s->info("どうだ！！");
                        s->info("件数 : " + std::to_string(r.value().size()));
                        if (r.value().size() > static_cast<std::size_t>(kRanked)) {
                            s->info("よっしゃー！！");
                            s->info("more than " + std::to_string(kRanked) +
                                    " records came back; the server keeps the class to its best " +
                                    std::to_string(kRanked) + ", so none is deleted from here");
                        }
                        s->end();
                    });
}

void create(const SubmissionPtr& s) {
    pb::Record record;
    record.className = s->className;
    record.set(kName, s->name);
    record.set(kScore, s->score);
    s->client->save(std::move(record), [s](const pb::Result<pb::Record>& r) {
        if (!r) {
            // A name the server refuses says why here (its field rules, in its own words).
            s->failed("create", r.error());
            s->end();
            return;
        }
        // The create's answer says whether the class kept the record among its best 100 (a tie
        // at the cut keeps the older record); without that word, no badge.
        if (r.value().ranked.value_or(false)) s->showBadge();
        trimCheck(s);
    });
}

void newcomer(const SubmissionPtr& s) {
    s->client->count(pb::Query(s->className).whereGreaterThan(kScore, s->score),
                     [s](const pb::Result<std::int64_t>& r) {
                         if (!r) {
                             s->failed("rank count", r.error());
                             s->end();
                             return;
                         }
                         if (r.value() >= kRanked) {
                             s->end();  // would not stand among the best 100
                             return;
                         }
                         s->info("シュピーン");
                         create(s);
                     });
}

}  // namespace

QuickRanking* QuickRanking::Live(const platform::Engine& engine) {
    if (QuickRanking* q = Instance.get(); q && q->isActiveAndEnabled()) return q;
    QuickRanking* q = engine.findComponent<QuickRanking>("QuickRanking");
    if (q) Instance = q;
    return q;
}

std::string_view QuickRanking::ClassName(int stageNum) {
    static constexpr std::string_view kClasses[] = {"Ranking",  "Ranking2", "Ranking3",
                                                    "Ranking4", "Ranking5", "Ranking6"};
    return stageNum >= 1 && stageNum <= 6 ? kClasses[stageNum - 1] : std::string_view{};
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
    reachable(ClassName(1));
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
    if (!reachable(cls) || score <= 0) {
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
    pb::Client* client = OnlineBackend::Of(e);
    if (!client) {
        e.log().warning(kLog, std::string("the score is not submitted: ") + std::string(OnlineBackend::kMissing));
        if (callback) callback();
        return;
    }

    auto s = std::make_shared<Submission>();
    s->engine = &e;
    s->client = client;
    s->className = std::string(cls);
    s->name = name;
    s->score = score;
    s->callback = std::move(callback);
    // Inactive at this point (the result screen hides it as it starts): a child lookup finds it.
    if (platform::SceneObject* canvas = e.find("Canvas")) s->badge = canvas->child("RankinImage");

    findOwn(s, [s](std::optional<pb::Record> own) {
        if (!own) {
            newcomer(s);
            return;
        }
        if (own->getInt(kScore).value_or(0) < s->score)
            replace(s, *own);
        else
            s->end();  // the record already holds this score or a better one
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
