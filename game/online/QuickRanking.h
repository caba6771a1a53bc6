#pragma once
// The ranking client, on the scene object "QuickRanking" of the result screen and the ranking
// screen: the game's only user of the backend's ranking classes "Ranking" (stage 1),
// "Ranking2" .. "Ranking6", whose records carry exactly "Name" (the player's name and its id
// tag) and "Score".
//
// A submission (SaveRanking), each step a backend completion on the main thread:
//   1. the player's own record of the class is looked for: of the records this device may
//      change (the backend's "owned by me"), the one under the player's ranking name;
//   2. when there is one, a strictly better score replaces its "Score" in place (the owner's
//      update; the record keeps its id), so a failed request can never lose the best already
//      stored, and an equal or lower score writes nothing. A record of that name this device
//      may not change (another installation's, as after a reinstall) is not its own: it is
//      left alone;
//   3. otherwise the player comes in as a newcomer: the record is created when fewer than 100
//      records score strictly higher. The server keeps every ranking class to its best 100 by
//      itself (on a tie at rank 100 the older record stays), so this client deletes no record,
//      its own or anyone else's.
// The ranked-in badge ("Canvas/RankinImage" of the result screen) shows once the write has
// succeeded and the record stands among the best 100 (the create's answer says so), and only
// while "ResultScene" is active.
// A submission keeps running after its screen is gone and then touches nothing of it: it
// holds the badge by handle only. Nothing of the ranking is kept on the device.
//
// A fetch (FetchRanking) reads the chosen stage's best 100 and renders the chosen page; all
// 100 rows are kept whatever page is chosen meanwhile, so every page renders from them
// (GetRankingByText) without a new fetch. A fetch whose client is gone (its screen was left)
// renders nothing and calls nothing back.
//
// Without network (the platform's reachability, which the backend library keeps from its last
// answer) nothing is sent: the log says so once per client ("ネットワーク接続がありません。",
// with the reason when one is known), and a cheap request in the background asks the backend
// again, so the reachability comes back with the server.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/RankingData.h"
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

    // The ranking class of stage 1..6 ("Ranking", "Ranking2" .. "Ranking6"); empty otherwise.
    static std::string_view ClassName(int stageNum);

    // The four texts of a row as the ranking screen shows them.
    struct RowTexts {
        std::string rank;   // "Text": the rank in decimal
        std::string name;   // "Text2": the name padded to 10 characters, its id tag taken out
        std::string id;     // "Text3": the id tag (the last 11 characters of a tagged name), or empty
        std::string score;  // "Text4": the score padded to 6 characters, then "score"
    };
    static RowTexts Texts(const RankingData& row);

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
