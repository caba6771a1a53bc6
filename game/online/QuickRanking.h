#pragma once
// The ranking client, on the scene object "QuickRanking" of the result screen and the ranking
// screen: the game's only user of the backend's ranking classes, one per ranked stage (its row
// of the stage table says which: "Ranking" for stage 1, "Ranking2" .. "Ranking6"), whose records
// carry exactly "Name" (the player's name and its id tag) and "Score".
//
// A submission (SaveRanking) hands the best to the ranking's outbox (RankingOutbox), which keeps
// it in the stored settings before anything is sent and sends it once. The ranking keeps every
// player's best, one record per ranking name: a name the class holds already is this device's
// record when its installation or its logged-in user owns it, and then takes the better score in
// place (an equal or lower one changes nothing); a name another player's record holds is refused,
// and the player is told to decide a new name. This client deletes no record, its own or anyone
// else's.
// The result screen then shows where the record stands ("Canvas/RankText": "#1,234 of 56,789"),
// or that the best is not sent yet ("未送信 / Not sent yet") and goes up once the ranking can be
// reached, or why the ranking will not take it. The ranked-in badge ("Canvas/RankinImage") shows
// once the write has gone through and the record stands among the best 100 (the answer says
// so). Both only while "ResultScene" is active: a submission keeps running after its screen is
// gone and then touches nothing of it (it holds the two by handle only).
//
// A fetch (FetchRanking) reads the chosen stage's best 100 and renders the chosen page; all
// 100 rows are kept whatever page is chosen meanwhile, so every page renders from them
// (GetRankingByText) without a new fetch. A fetch whose client is gone (its screen was left)
// renders nothing and calls nothing back.
//
// Without network (the platform's reachability, which the backend library keeps from its last
// answer) nothing is sent: the log says so once per client ("ネットワーク接続がありません。",
// with the reason when one is known), and a cheap request in the background asks the backend
// again, so the reachability comes back with the server. When the client starts and the ranking
// is reachable, the bests an earlier play could not send go up.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/RankingData.h"
#include "game/online/RankingOutbox.h"
#include "game/state/RankingSubmitter.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class QuickRanking : public platform::Behaviour, public RankingSubmitter {
public:
    // How the last fetch ended.
    enum class Fetch { None, Loaded, Offline, Failed };

    // The live client. A client whose scene has been unloaded counts as none, so each
    // scene's own client takes over; a second client while one is live removes itself.
    static platform::Handle<QuickRanking> Instance;
    // `Instance`, or the client on the active "QuickRanking" object when none has registered
    // yet (a screen that starts before its client does); null when the scene has none.
    static QuickRanking* Live(const platform::Engine& engine);

    // The ranking class of a ranked stage ("Ranking", "Ranking2" .. "Ranking6"); empty for any
    // other stage number.
    static std::string_view ClassName(int stageNum);

    // The four texts of a row as the ranking screen shows them.
    struct RowTexts {
        std::string rank;   // "Text": the rank in decimal
        std::string name;   // "Text2": the name padded to 10 characters, its id tag taken out
        std::string id;     // "Text3": the id tag (the last 11 characters of a tagged name), or empty
        std::string score;  // "Text4": the score padded to 6 characters, then "score"
    };
    static RowTexts Texts(const RankingData& row);

    // The result screen's line under the points (a child of "Canvas"), and what it says after a
    // submission ended so: the place of the record, that the best is not sent yet, or why the
    // ranking refused it. Japanese, then English.
    static constexpr std::string_view kRankLine = "RankText";
    static constexpr std::string_view kNotSentYet = "未送信：つながったら送ります\nNot sent yet: sent when back online";
    static std::string RankText(const RankingOutbox::Outcome& outcome);
    // A number with its thousands grouped ("56,789").
    static std::string Grouped(std::int64_t n);

    std::string className() const override { return "QuickRanking"; }
    void awake() override;

    // --- Operations ----------------------------------------------------------------------
    // `callback` (may be empty) runs exactly once, when the submission has ended.
    void SaveRanking(const std::string& name, int score, std::function<void()> callback) override;
    // `callback` (may be empty) runs once when the fetch has ended, while this client lives.
    void FetchRanking(std::function<void()> callback = {});
    void GetRankingByText();
    const std::vector<RankingData>& GetRanking() const { return rankingDataList; }
    void FetchPlayerCount(std::function<void()> callback = {});
    // "Text2" shows "Total Player Count: " and the last count.
    void SetPlayerCounter();

    bool IsRankingDataValid() const { return rankingDataValid_; }
    int PlayerCount() const { return playerCount_; }
    Fetch LastFetch() const { return lastFetch_; }
    // Why the last fetch did not load (the backend's message, or that there is no network).
    const std::string& LastFetchProblem() const { return lastProblem_; }

    // --- Fields --------------------------------------------------------------------------
    std::string rankingClassName = "Ranking";  // the class FetchPlayerCount counts
    int count = 100;                           // the fetch's limit
    std::vector<RankingData> rankingDataList;  // the rows of the last successful fetch

private:
    // False, logged once and re-asked in the background, while there is no network.
    bool reachable(std::string_view className);
    void noteOffline(const std::string& reason);
    void fetched(const platform::backend::Result<std::vector<platform::backend::Record>>& result);

    bool rankingDataValid_ = false;
    int playerCount_ = 0;
    Fetch lastFetch_ = Fetch::None;
    std::string lastProblem_;
    bool offlineNoted_ = false;
    bool rechecking_ = false;
};

}  // namespace game
