#pragma once
// One replay of a recorded play with the game's own code, in the calling process, headless: what
// the verifier's child process runs (once its sandbox is up) and what the tests and the
// benchmark call directly.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace verifier {

// What a replay found.
struct ReplayReport {
    bool played = false;                 // the play was decoded and replayed to its end
    std::string refused;                 // otherwise why not (a damaged play, other rules, too long, ...)
    std::optional<std::uint32_t> rules;  // the rules it was played by, when known
    bool otherRules = false;             // refused only because this build has other rules
    std::uint32_t stage = 0;
    std::uint32_t seed = 0;
    std::int64_t frames = 0;  // of the replay
    bool reachedResult = false;
    std::int32_t point = 0;
    std::int32_t highDistance = 0;
    std::int32_t homerunNum = 0;
    std::int32_t crushNum = 0;
    std::string digest;  // of what decides the replay: its stage, seed, readings and steps
    std::string build;   // the build that recorded it

    // One line of JSON, and back (the child writes it, the worker reads it; nothing on a line
    // that is not such a report).
    std::string toJson() const;
    static std::optional<ReplayReport> fromJson(std::string_view line);
};

// The longest a stage's play can be, in frames: its time limit, the end's few seconds before
// the result, and a margin. A play that claims more is refused without a replay.
std::int64_t longestPlayFrames();

// The game set up to replay one play: everything that needs no play (the engine, the scenes)
// is done when it is made, so the sandbox can close before the play's bytes are looked at.
class Replayer {
public:
    Replayer();
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;
    // Decodes `bytes` and replays the play to its end (at most longestPlayFrames()). Once.
    ReplayReport play(std::string_view bytes);

private:
    struct Game;
    std::unique_ptr<Game> game_;
};

// A Replayer's one play.
ReplayReport replay(std::string_view bytes);

}  // namespace verifier
