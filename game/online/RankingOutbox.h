#pragma once
// The bests still on their way to the online ranking: "not sent yet" / "未送信".
//
// A new best is written to the stored settings ("unsentBests") before anything is sent, and it
// leaves them only once the ranking has taken it, or has refused it for good (its name is another
// player's record, or a name the server does not take). So a best is never lost: not offline, not
// on a server error, not when the game is closed with its request in flight. And it is never
// doubled: the ranking keeps one record per name, and a best sent again after an answer that never
// came finds its own record already holding it. Within one run a best is on its way once at a
// time; a better one remembered meanwhile goes as soon as that send has ended.
//
// It is sent when the result screen hands it over, and whatever is still unsent goes again on
// the home screen, the next result and the ranking screen, once the ranking is reachable.
//
// Stored as one line per best, "<class>\t<score>\t<ranking name>" (a ranking name holds no
// control characters), the higher score kept of two for one class and name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/StoredSettings.h"
#include "platform/backend/Record.h"
#include "platform/engine/Behaviour.h"

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class RankingOutbox {
public:
    static constexpr StoredSettings::StringKey unsentBests{"unsentBests", ""};

    struct Entry {
        std::string className;  // a ranking class: "Ranking" .. "Ranking6"
        std::string name;       // the ranking name: the player's name and its id tag
        int score = 0;
    };

    // How a send ended.
    struct Outcome {
        enum class Kind {
            Sent,     // the ranking holds the best (or a better one of that name)
            NotSent,  // it could not be reached or failed for now: the best waits
            Refused,  // it will never take it: the best is dropped
        };
        Kind kind = Kind::NotSent;
        // Sent: the record of the name as it stands, with Record::rank, total, ranked, outcome.
        platform::backend::Record record;
        std::string code;     // NotSent, Refused: the backend's error code
        std::string message;  // ... and its message
    };
    using Done = std::function<void(const Outcome&)>;

    // Every best not sent yet.
    static std::vector<Entry> Unsent(const StoredSettings& settings);
    // The best of `name` in `className` that is not sent yet, if there is one.
    static std::optional<int> UnsentScore(const StoredSettings& settings, std::string_view className,
                                          std::string_view name);
    // Keeps the best (the higher of two for one class and name) in the stored settings. False
    // when there is nothing to keep (no score, no class, a name no ranking could take).
    static bool Remember(const StoredSettings& settings, const Entry& entry);

    // Remembers the best, then sends it (`done` may be empty; it runs once, on the main thread).
    // Without a backend, or while the ranking is not reachable, it is only remembered.
    static void Submit(platform::Engine& engine, const Entry& entry, Done done);
    // Sends every best not sent yet that is not on its way already, when the ranking is reachable.
    static void SendAll(platform::Engine& engine);
};

// On a screen that should send what is left (the home screen): sends it when the screen starts.
class UnsentBestSender : public platform::Behaviour {
public:
    std::string className() const override { return "UnsentBestSender"; }
    void start() override;
};

}  // namespace game
