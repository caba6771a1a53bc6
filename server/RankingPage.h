#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Record.h"

namespace server {

// The web page of the online ranking: one stage's best 100 in pages of 20, each row's name
// shown without its "(ID:xxxxxx)" tag and the tag beside it, as the game's ranking screen does.
class RankingPage {
public:
    static constexpr int kStages = 6;
    static constexpr int kPages = 5;
    static constexpr int kRowsPerPage = 20;

    // "Ranking" for stage 1, "Ranking2" … "Ranking6".
    static std::string className(int stage);
    // The name without its tag and the tag: the last 11 characters when they are "(ID:" or "(id:",
    // six characters and ")"; else the whole name and no tag.
    static std::pair<std::string, std::string> splitTag(const std::string& name);
    static std::string escape(const std::string& text);
    // `rows`: the class's records, best first. `error` replaces the table when not empty.
    static std::string render(int stage, int page, const std::vector<platform::backend::Record>& rows,
                              const std::string& error = {});
};

}  // namespace server
