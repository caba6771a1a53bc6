#pragma once
// One row of a stage's ranking as fetched: its 1-based rank, the record's "Name" (none when
// the field is not text), its "Score" and the backend's object id of the record.
#include <optional>
#include <string>
#include <utility>

namespace game {

struct RankingData {
    RankingData(int rank, std::optional<std::string> nameField, int scoreField, std::string id)
        : rankNum(rank), name(std::move(nameField)), score(scoreField), objectid(std::move(id)) {}

    int rankNum;
    std::optional<std::string> name;
    int score;
    std::string objectid;
};

}  // namespace game
