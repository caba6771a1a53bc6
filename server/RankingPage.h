#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Record.h"

namespace server {

// The web page of the online ranking: one stage's best 100 in pages of 20, each row's name
// shown without its "(ID:xxxxxx)" tag and the tag beside it, as the game's ranking screen does,
// and at its top the way to the browser game at /play/.
// Laid out for phones as well as desks (nothing wider than the screen; long names wrap).
class RankingPage {
public:
    static constexpr int kStages = 6;
    static constexpr int kPages = 5;
    static constexpr int kRowsPerPage = 20;

    // "Ranking" for stage 1, "Ranking2" … "Ranking6".
    static std::string className(int stage);
    // The game's name of the stage: "CITY", "BAYAREA", "DESERT", "ZOMBIE", "FREET", "INVADER".
    static std::string stageName(int stage);
    // The name without its tag and the tag: the last 11 characters when they are "(ID:" or "(id:",
    // six characters and ")"; else the whole name and no tag.
    static std::pair<std::string, std::string> splitTag(const std::string& name);
    static std::string escape(const std::string& text);
    // `rows`: the class's records, best first. `error` replaces the table when not empty. `you`:
    // the six characters of the id tag of the player the game opened the page for (empty: no
    // one): their rows are marked, the links keep them, and when their best is on another page
    // of the 100 the page says where.
    static std::string render(int stage, int page, const std::vector<platform::backend::Record>& rows,
                              const std::string& error = {}, const std::string& you = {});
    // Whether `id` is the inside of an id tag: six of "0123456789abcdefghijklmnopqrstuvwxyz".
    static bool validId(const std::string& id);
    // A page that says what is wrong with the address (no such stage or page, a bad parameter),
    // with the way to the stages.
    static std::string renderProblem(const std::string& heading, const std::string& message);
    // The site's icon: a baseball, drawn here.
    static const std::string& favicon();
};

}  // namespace server
