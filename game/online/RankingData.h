#pragma once
// One row of a stage's ranking as fetched: its 1-based rank, the record's "Name" (none when
// the field is not text), its "Score" and the backend's object id of the record; and how its
// score stands ("verified", "unverified") with the id of the play to watch (empty: none).
#include <optional>
#include <string>
#include <utility>

namespace game {

struct RankingData {
    RankingData(int rankNum, std::optional<std::string> name, int score, std::string objectid)
        : rankNum(rankNum), name(std::move(name)), score(score), objectid(std::move(objectid)) {}

    int rankNum;
    std::optional<std::string> name;
    int score;
    std::string objectid;
    std::string state;
    std::string playId;
};

}  // namespace game
