#pragma once
// What a screen that submits scores (the result screen, the extra stage's end) needs of the
// ranking client on its "QuickRanking" object: a score handed over for upload. The client does
// the rest (and the ranked-in badge) by itself. It lives here so those screens and the client
// meet without knowing each other's folders.
#include <functional>
#include <string>

namespace game {

class RankingSubmitter {
public:
    virtual ~RankingSubmitter() = default;
    // `callback` (may be empty) runs once when the submission has ended.
    virtual void SaveRanking(const std::string& name, int score, std::function<void()> callback) = 0;
};

}  // namespace game
