/*
 * Records a live stage as a play that can be encoded, and runs such a play again. The scene
 * loading hook sets the seed and starts the recording, and AfterPlay closes it at the result.
 * BeginReplay keeps what it is about to change, swaps in the play's values and loads its stage,
 * where the same hook starts the replay. AfterPlay, Leave or the next scene load ends it and puts
 * the kept state back. These steps share one State per engine, so nothing is recorded or replayed
 * before Install.
 */
#include "game/state/StagePlay.h"

#include <bit>
#include <cmath>
#include <memory>
#include <utility>

#include "game/state/PlayRecord.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PlayCodec.h"
#include "platform/input/PlayRecorder.h"
#include "platform/input/ScriptedInput.h"

#ifndef BB_VERSION
// Used when the build defines no version; the text goes into the build name that a play carries.
#define BB_VERSION "0"
#endif

namespace game {

namespace {
constexpr std::string_view kLog = "play";
constexpr std::string_view kOverlayPrefab = "WatchOverlay";
}  // namespace

// What one engine knows of its plays; lives and dies with the engine (a system that takes no
// part in the frame).
struct StagePlay::State : public platform::System {
    State() : platform::System(platform::SystemSlot::Observer) {}

    BotHooks bot;
    Values values;

    // A live stage being recorded.
    bool recording = false;
    // Frame count when the stage began loading; the play's length is counted from it, so a load at
    // 500 and an end at 2300 make 1800 frames.
    std::int64_t loadFrame = 0;
    // Filled when the stage loads and moved into `finished` at the result.
    platform::Play pending;
    std::optional<Finished> finished;

    // A play being replayed: waiting for its stage to load, then playing.
    struct Replaying {
        platform::Play play;
        ReplayOptions options;
        bool started = false;
        std::int64_t loadFrame = 0;
        platform::ScriptedInput* input = nullptr;  // owned by the input system meanwhile
        // What it changes, as it was before.
        std::vector<platform::StaticValue> statics;
        // A copy of the whole generator, not just its seed, so the game's draws go on from where
        // they stood.
        platform::Random random;
        std::optional<Bot> bot;
    };
    std::optional<Replaying> replay;
    // Outlives the replay it describes and is cleared when the next one begins.
    std::optional<ReplayEnd> ended;
};

std::string StagePlay::Build() {
#if defined(__EMSCRIPTEN__)
    const char* where = "web-wasm32";
#elif defined(__x86_64__)
    const char* where = "linux-x86_64";
#elif defined(__aarch64__)
    const char* where = "linux-aarch64";
#else
    const char* where = "native";
#endif
    return std::string("blast-batter ") + BB_VERSION + " " + where;
}

StagePlay::State* StagePlay::StateOf(const platform::Engine& engine) {
    return engine.system<State>();
}

StagePlay::Values* StagePlay::ValuesOf(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s ? &s->values : nullptr;
}

const platform::Play::Value* StagePlay::Values::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Replaces an earlier value of the same key, unlike note; BeginReplay relies on this to lay the
// player's own sound over the play's.
void StagePlay::Values::put(platform::Play::Value v) {
    std::string key = v.key;
    values_[key] = std::move(v);
}

void StagePlay::Values::erase(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

// The first value noted for a key stays. A later note of the same key is ignored, so the play
// keeps what the stage saw first.
void StagePlay::Values::note(std::string_view key, int value) {
    if (!noting_ || key.empty() || values_.count(key)) return;
    platform::Play::Value v;
    v.key = std::string(key);
    v.intValue = value;
    values_.emplace(v.key, std::move(v));
}

void StagePlay::Values::note(std::string_view key, const std::string& value) {
    if (!noting_ || key.empty() || values_.count(key)) return;
    platform::Play::Value v;
    v.key = std::string(key);
    v.text = true;
    v.textValue = value;
    values_.emplace(v.key, std::move(v));
}

void StagePlay::Install(platform::Engine& engine, BotHooks bot) {
    State* s = StateOf(engine);
    // The hooks are added only along with the state, so a second call does not record or replay
    // twice.
    if (!s) {
        s = &engine.addSystem<State>();
        engine.addSceneLoadingHook([](platform::Engine& e, const std::string& scene) { Loading(e, scene); });
        engine.addSceneBuiltHook([](platform::Engine& e, const std::string& scene) { Built(e, scene); });
    }
    // Empty hooks leave the ones from an earlier call in place.
    if (bot.current || bot.set) s->bot = std::move(bot);
}

// The pointer leads into the engine's state, and the next finished play overwrites what it points
// to.
const StagePlay::Finished* StagePlay::LastFinished(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s && s->finished ? &*s->finished : nullptr;
}

// True from BeginReplay on, thus also while the stage is still waiting to load.
bool StagePlay::Replaying(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s && s->replay;
}

// Points into the replay itself, so it must not be kept past the replay's end.
const platform::Play* StagePlay::ReplayedPlay(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s && s->replay ? &s->replay->play : nullptr;
}

const StagePlay::ReplayOptions* StagePlay::Replay(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s && s->replay ? &s->replay->options : nullptr;
}

const StagePlay::ReplayEnd* StagePlay::ReplayEnded(const platform::Engine& engine) {
    State* s = StateOf(engine);
    return s && s->ended ? &*s->ended : nullptr;
}

namespace {

// Reads the live static fields, so it has to run before a replay's end restores them.
StagePlay::Outcome outcomeNow() {
    return {PlayRecord::point, PlayRecord::highDistance, PlayRecord::homerunNum, PlayRecord::crushNum};
}

platform::Play::Value intValue(std::string_view key, std::int32_t v) {
    platform::Play::Value out;
    out.key = std::string(key);
    out.intValue = v;
    return out;
}

}  // namespace

void StagePlay::Loading(platform::Engine& engine, const std::string& scene) {
    // Install adds the state before this hook, so there is a state whenever the hook runs.
    State& s = *StateOf(engine);
    // A stage left before its result (retire, the back key, a script's load) leaves no play.
    if (s.recording) {
        s.recording = false;
        s.values.noting_ = false;
        s.values.values_.clear();
        if (auto* recorder = engine.system<platform::PlayRecorder>()) recorder->end();
        engine.log().info(kLog, "the stage was left before its result: no play is kept of it");
    }
    // AfterPlay ends a replay that reached its result before the next load, so one still running
    // here was left early. A replay not yet started is kept, as this load may be the one it waits
    // for.
    if (s.replay && s.replay->started) EndReplay(engine, s, false);

    const StageTable::Row& row = StageTable::forScene(scene);
    if (!row.isStage()) return;
    if (s.replay) {
        // The replayed play's own stage: its seed, its input from this frame on.
        engine.random().setSeed(s.replay->play.seed);
        s.replay->started = true;
        s.replay->loadFrame = engine.time().frameCount;
        // The recorded steps are timed from the stage's load, so the input has to count from this
        // frame and not from the start of the run.
        if (s.replay->input) s.replay->input->setFrameOrigin(s.replay->loadFrame);
        return;
    }
    // A stage starts clean: a seed of its own, which its play keeps.
    platform::Random& random = engine.random();
    // An untouched generator passes on its own seed, so a run started with a given seed plays its
    // first stage with it. After any draw the seed comes from the sequence, and later stages
    // differ.
    const std::uint32_t seed = random.draws() == 0 ? random.seed() : random.bits();
    // Set again even when the seed is unchanged, so that recording and replay start the generator
    // in the same way.
    random.setSeed(seed);
    s.pending = platform::Play{};
    s.pending.build = Build();
    s.pending.rules = kRules;
    s.pending.stage = static_cast<std::uint32_t>(row.number);
    s.pending.seed = seed;
    s.pending.values.push_back(intValue(kStageNum, StageChoice::stageNum));
    if (s.bot.current)
        if (auto bot = s.bot.current(engine)) {
            platform::Play::Value w;
            w.key = std::string(kBot);
            w.text = true;
            w.textValue = bot->window;
            s.pending.values.push_back(std::move(w));
            // Power is kept as whole millionths, since a value holds an integer or text. Rounding
            // matters: 0.7f times 1e6 is about 699999.99, which a plain cast would cut to 699999
            // instead of 700000.
            s.pending.values.push_back(
                intValue(kBotPower, static_cast<std::int32_t>(std::lround(static_cast<double>(bot->power) * 1e6))));
        }
    // Values are cleared before noting begins, so the play holds only what is read from here on.
    s.values.values_.clear();
    s.values.scratch_ = false;
    s.values.noting_ = true;
    s.recording = true;
    s.loadFrame = engine.time().frameCount;
    if (auto* recorder = engine.system<platform::PlayRecorder>()) recorder->begin(engine);
}

void StagePlay::Built(platform::Engine& engine, const std::string& scene) {
    State& s = *StateOf(engine);
    if (!s.replay || !s.replay->started || !s.replay->options.overlay) return;
    if (!StageTable::forScene(scene).isStage()) return;
    // A build without the overlay prefab still replays, just without the overlay.
    if (engine.hasPrefab(kOverlayPrefab)) engine.instantiate(kOverlayPrefab, {});
}

std::string StagePlay::AfterPlay(platform::Engine& engine, std::string_view rowScene) {
    State* s = StateOf(engine);
    if (!s) return std::string(rowScene);
    if (s->replay && s->replay->started) {
        // Copied first, because EndReplay destroys the options it comes from.
        std::string back = s->replay->options.back;
        EndReplay(engine, *s, true);
        return back;
    }
    // Without a recording there is no play to close, and an earlier finished play stays available.
    if (!s->recording) return std::string(rowScene);
    s->recording = false;
    Finished f;
    f.play = std::move(s->pending);
    f.play.frames = engine.time().frameCount - s->loadFrame;
    if (auto* recorder = engine.system<platform::PlayRecorder>()) {
        // Once a problem is set the encoding below is skipped, and the play is kept without bytes.
        if (recorder->overflowed()) f.problem = "the play has more steps than a play can keep";
        f.play.steps = recorder->end();
    }
    for (auto& [key, v] : s->values.values_) f.play.values.push_back(v);
    s->values.values_.clear();
    s->values.noting_ = false;
    // Taken at the result, while the play record still holds this stage's numbers.
    f.outcome = outcomeNow();
    if (f.problem.empty()) {
        std::string why;
        if (auto bytes = platform::PlayCodec::encode(f.play, &why))
            f.bytes = std::move(*bytes);
        else
            f.problem = why;
    }
    // No size here: the play names the build that recorded it, and the same play must log alike
    // in every build (the browser's and the desktop's reports are compared line by line).
    engine.log().info(kLog, "the play of stage " + std::to_string(f.play.stage) + " ended: " +
                                std::to_string(f.play.frames) + " frames, " + std::to_string(f.play.steps.size()) +
                                " steps, " + (f.bytes.empty() ? "not kept (" + f.problem + ")" : "recorded"));
    s->finished = std::move(f);
    return std::string(rowScene);
}

// Every refusal comes before the first change, so after false the game, its recording and an
// earlier replay's end are as they were.
bool StagePlay::BeginReplay(platform::Engine& engine, const platform::Play& play, ReplayOptions options,
                            std::string* why) {
    auto refuse = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    State* s = StateOf(engine);
    if (!s) return refuse("the game is not set up to replay plays");
    if (s->replay) return refuse("a play is being replayed already");
    // Other rules could turn the same input into another result, so only an equal number is
    // accepted.
    if (play.rules != kRules)
        return refuse("the play was played by rules " + std::to_string(play.rules) + "; this build has rules " +
                      std::to_string(kRules));
    const StageTable::Row& row = StageTable::row(static_cast<std::int32_t>(play.stage));
    if (!row.isStage() || !engine.hasScene(row.scene))
        return refuse("the play is of stage " + std::to_string(play.stage) + ", which this build does not have");
    const platform::Play::Value* botWindow = play.value(std::string(kBot));
    if (botWindow && !s->bot.set) return refuse("the play was played by the bot, which cannot play here");
    auto* input = engine.system<platform::InputSystem>();
    if (!input) return refuse("the game has no input to replay the play with");

    State::Replaying r;
    r.play = play;
    r.options = std::move(options);
    // The snapshot, the generator and the bot are taken before anything below changes them; taken
    // later, the replay's own values would be restored at its end.
    r.statics = platform::StaticFields::snapshot();
    r.random = engine.random();
    if (s->bot.current) r.bot = s->bot.current(engine);

    // The stored values it read, in a scratch copy that nothing of the replay outlives.
    const StoredSettings real(engine);
    // Read before the stored values give way to the play's, since ownSound needs the player's real
    // switches.
    const int bgm = real.get(StoredSettings::bgm), se = real.get(StoredSettings::se);
    if (s->recording) {
        // Has to be cleared before the load below: Loading would otherwise treat the stage as left
        // and clear the values just put in for the replay.
        s->recording = false;
        if (auto* recorder = engine.system<platform::PlayRecorder>()) recorder->end();
    }
    s->values.values_.clear();
    s->values.noting_ = false;
    s->values.scratch_ = true;
    for (const platform::Play::Value& v : play.values)
        if (!v.key.empty() && v.key.front() != '@') s->values.put(v);
    if (r.options.ownSound) {
        s->values.put(intValue(StoredSettings::bgm.name, bgm));
        s->values.put(intValue(StoredSettings::se.name, se));
    }
    // A play without a usable stage value falls back to the stage it names, so the number chosen
    // last does not leak in.
    if (const platform::Play::Value* n = play.value(std::string(kStageNum)); n && !n->text)
        StageChoice::stageNum = n->intValue;
    else
        StageChoice::stageNum = static_cast<int>(play.stage);

    if (s->bot.set) {
        std::optional<Bot> bot;
        if (botWindow) {
            // Full power stands when the play names none; a stored 700000 becomes 0.7.
            bot = Bot{botWindow->textValue, 1.0f};
            if (const platform::Play::Value* p = play.value(std::string(kBotPower)); p && !p->text)
                bot->power = static_cast<float>(static_cast<double>(p->intValue) / 1e6);
        }
        // Called with an empty bot when the play had none, so a bot switched on now does not play
        // along.
        s->bot.set(engine, bot);
    }

    platform::Script script;
    script.steps = play.steps;
    auto source = std::make_unique<platform::ScriptedInput>(std::move(script));
    // Taken before the move, which leaves `source` empty; Loading needs it to set the frame
    // origin.
    r.input = source.get();
    input->beginReplay(std::move(source));
    s->ended.reset();
    // In place before the scene is asked for, as Loading tells a replay from a live stage by it.
    s->replay = std::move(r);
    engine.log().info(kLog, "replaying a play of stage " + std::to_string(play.stage) + " (" + play.build + ", " +
                                std::to_string(play.steps.size()) + " steps)");
    engine.loadScene(row.scene);
    return true;
}

// Outcome and frames are read first, since restoring the static fields brings back the earlier
// play record. The replay is reset last, because `r` refers to it until then.
void StagePlay::EndReplay(platform::Engine& engine, State& s, bool reachedResult) {
    State::Replaying& r = *s.replay;
    ReplayEnd end;
    end.reachedResult = reachedResult;
    end.outcome = outcomeNow();
    end.frames = engine.time().frameCount - r.loadFrame;
    engine.log().info(kLog, std::string(reachedResult ? "the replayed play ended" : "the replay was left") + " after " +
                                std::to_string(end.frames) + " frames: " + std::to_string(end.outcome.point) +
                                " points");
    if (auto* input = engine.system<platform::InputSystem>()) input->endReplay();
    s.values.values_.clear();
    // Ends the use of the play's values, so that settings are read from the real store again.
    s.values.scratch_ = false;
    platform::StaticFields::restore(r.statics);
    engine.random() = r.random;
    if (s.bot.set) s.bot.set(engine, r.bot);
    s.ended = end;
    s.replay.reset();
}

void StagePlay::Leave(platform::Engine& engine) {
    State* s = StateOf(engine);
    if (!s || !s->replay) return;
    std::string back = s->replay->options.back;
    // Only a started replay goes through EndReplay. One still waiting has a loadFrame of 0, which
    // would give a false length, so it is undone here without leaving a ReplayEnd.
    if (s->replay->started) {
        EndReplay(engine, *s, false);
    } else {
        // Not started yet: nothing of it ran.
        if (auto* input = engine.system<platform::InputSystem>()) input->endReplay();
        s->values.values_.clear();
        s->values.scratch_ = false;
        platform::StaticFields::restore(s->replay->statics);
        if (s->bot.set) s->bot.set(engine, s->replay->bot);
        s->replay.reset();
    }
    // The replay is gone by now, so the load this starts does not end it a second time. With no
    // scene to go back to, the current one stays.
    if (!back.empty()) engine.loadScene(back);
}

}  // namespace game
