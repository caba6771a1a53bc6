#pragma once
// The play of a batting stage as a recording that replays exactly (platform/input/Play.h): what
// the online ranking's verifier replays to check a score, and what anyone can watch.
//
// Recording. Every stage scene starts clean: the physics world is new and its steps fall on the
// scene's own frames (the engine), and the random generator is seeded afresh at the scene's load
// (here). So a stage's play depends on nothing before it but what it reads, and the recording
// holds exactly that:
//   - the seed: the generator's own when nothing has been drawn since it was seeded (a run that
//     starts in the stage keeps its --seed), else a new one drawn from it;
//   - the stored settings the stage read while it played (the costume, the sound switches,
//     "firstplay", ...: every read through StoredSettings is noted with its value) and the stage
//     number it played by (`StageSelectManager.stageNum`, as "@stageNum");
//   - whether the bot played ("@autoplay", its window, and "@autoplayPower");
//   - the input steps (platform/input/PlayRecorder), by frame from the load frame,
// up to the moment the stage asks for its result (AfterPlay). A stage left any other way
// (retire, the back key, a script's load) leaves no play.
//
// Replaying. BeginReplay loads the play's stage with the play's seed, the stored values it read
// (in a scratch copy: nothing of the replay reaches the stored settings), its stage number and
// its input, the live input held back; the bot plays if it played. At the play's own end the
// replay is over (ReplayEnded: the play record as the stage left it) and the way back loads;
// everything is as it was before (the statics, the generator, the input, the bot).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/StaticFields.h"
#include "platform/engine/System.h"
#include "platform/input/Play.h"

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class StagePlay {
public:
    // The rules a play is played by. Raise it with any change that can change what a recorded
    // play scores (a stage's layout, the ball's forces, the point formula, the engine's step):
    // a verifier replays only plays of its own rules (a play of other rules waits for one that
    // has them).
    static constexpr std::uint32_t kRules = 1;
    // "blast-batter 0.1.0 linux-x86_64" (or "web-wasm32"): which build recorded a play.
    static std::string Build();

    // Values a play holds besides stored settings.
    static constexpr std::string_view kStageNum = "@stageNum";
    static constexpr std::string_view kBot = "@autoplay";            // the bot's timing window
    static constexpr std::string_view kBotPower = "@autoplayPower";  // its slider value, in millionths

    // The bot as a play knows it (game/stage/AutoPlayer, which this layer cannot reach: the
    // program that has it hands these in).
    struct Bot {
        std::string window;
        float power = 1.0f;
    };
    struct BotHooks {
        std::function<std::optional<Bot>(platform::Engine&)> current;           // playing now, if it is
        std::function<void(platform::Engine&, const std::optional<Bot>&)> set;  // plays so, or not at all
    };

    // Once, before the first scene: the engine's scene hooks.
    static void Install(platform::Engine& engine, BotHooks bot = {});

    // What a play scored, as its stage left it (the play record).
    struct Outcome {
        std::int32_t point = 0;
        std::int32_t highDistance = 0;
        std::int32_t homerunNum = 0;
        std::int32_t crushNum = 0;
        bool operator==(const Outcome&) const = default;
    };
    // The engine's last play that reached its result.
    struct Finished {
        platform::Play play;
        std::string bytes;    // encoded; empty when it could not be (`problem` says why)
        std::string problem;  // e.g. too many steps for the format's bound
        Outcome outcome;
    };
    static const Finished* LastFinished(const platform::Engine& engine);

    struct ReplayOptions {
        // The scene loaded when the play is over, or when the watcher leaves; empty: nothing is
        // loaded (the verifier stops there).
        std::string back;
        // A watch: the banner and its way back (the prefab "WatchOverlay", made after the stage).
        bool overlay = false;
        // The watcher's own music and sound switches rather than the player's (they change
        // nothing of the play).
        bool ownSound = false;
        std::string title;  // what the banner says whose play it is
    };
    // From the next frame on. False (and why) when this build cannot replay it: other rules, a
    // stage it does not have, the bot where no bot can be had.
    static bool BeginReplay(platform::Engine& engine, const platform::Play& play, ReplayOptions options,
                            std::string* why = nullptr);
    static bool Replaying(const platform::Engine& engine);
    // The play being replayed and how it is shown, while it is.
    static const platform::Play* ReplayedPlay(const platform::Engine& engine);
    static const ReplayOptions* Replay(const platform::Engine& engine);
    // The watcher leaves before the end: the way back, now.
    static void Leave(platform::Engine& engine);
    struct ReplayEnd {
        bool reachedResult = false;  // the play's own end, not a way out before it
        Outcome outcome;
        std::int64_t frames = 0;  // from the stage's load
    };
    // The last replay's end, once its stage is over.
    static const ReplayEnd* ReplayEnded(const platform::Engine& engine);

    // What a stage loads once its play is over: its row's scene, or a watch's way back. Ends
    // the play's recording or replay there.
    static std::string AfterPlay(platform::Engine& engine, std::string_view rowScene);

    // The stored values a stage reads while it is recorded or replayed (StoredSettings asks).
    class Values {
    public:
        // A replay's: reads and writes go here, never to the store.
        bool scratch() const { return scratch_; }
        const platform::Play::Value* find(std::string_view key) const;
        void put(platform::Play::Value v);
        void erase(std::string_view key);
        // A recording's: the first value read of each key.
        bool noting() const { return noting_; }
        void note(std::string_view key, int value);
        void note(std::string_view key, const std::string& value);

    private:
        friend class StagePlay;
        bool scratch_ = false;
        bool noting_ = false;
        std::map<std::string, platform::Play::Value, std::less<>> values_;
    };
    static Values* ValuesOf(const platform::Engine& engine);

private:
    struct State;
    static State* StateOf(const platform::Engine& engine);
    static void Loading(platform::Engine& engine, const std::string& scene);
    static void Built(platform::Engine& engine, const std::string& scene);
    static void EndReplay(platform::Engine& engine, State& s, bool reachedResult);
};

}  // namespace game
