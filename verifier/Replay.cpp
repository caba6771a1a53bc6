/*
 * Replays a recorded play on a headless engine and reports what it scored. A Replayer builds and
 * boots the game first; its play method then decodes the bytes, refuses what it can without
 * running, and steps the engine frame by frame until the recording ends or a cap is hit. The
 * findings travel in a ReplayReport, which toJson and fromJson turn into one line and back. Each
 * refusal is an early return with played still false.
 */
#include "verifier/Replay.h"

#include <nlohmann/json.hpp>

#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/Boot.h"
#include "game/state/StagePlay.h"
#include "platform/backend/Secrets.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/PlayCodec.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace verifier {

using nlohmann::json;

std::int64_t longestPlayFrames() {
    // The play's own limit and the end's seconds before the result (game/stage/GameManager), and
    // a second more for the frame it loads in.
    const double seconds = game::GameManager::kLimitTime + game::GameManager::kFinishDelay + 1.0;
    // Seconds become frames at 60 a second and the cast drops any fraction: 100.51 seconds would
    // give 6030.
    return static_cast<std::int64_t>(seconds * 60.0);
}

std::string ReplayReport::toJson() const {
    json j{{"played", played},
           {"refused", refused},
           {"otherRules", otherRules},
           {"stage", stage},
           {"seed", seed},
           {"frames", frames},
           {"reachedResult", reachedResult},
           {"point", point},
           {"highDistance", highDistance},
           {"homerunNum", homerunNum},
           {"crushNum", crushNum},
           {"digest", digest},
           {"build", build}};
    // The key is left out when no play was decoded, and fromJson accepts its absence; the other
    // keys are required there.
    if (rules) j["rules"] = *rules;
    // Indent -1 keeps the dump on one line and line breaks inside strings are escaped, so a reader
    // may cut at the first newline. Bytes that are not valid UTF-8 are replaced; the default
    // handler would throw.
    return j.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::optional<ReplayReport> ReplayReport::fromJson(std::string_view line) {
    // With exceptions off, malformed text gives a discarded value, which is not an object. A
    // missing key or wrong type below throws instead and ends in the same nullopt.
    const json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    try {
        ReplayReport r;
        r.played = j.at("played").get<bool>();
        r.refused = j.at("refused").get<std::string>();
        r.otherRules = j.at("otherRules").get<bool>();
        r.stage = j.at("stage").get<std::uint32_t>();
        r.seed = j.at("seed").get<std::uint32_t>();
        r.frames = j.at("frames").get<std::int64_t>();
        r.reachedResult = j.at("reachedResult").get<bool>();
        r.point = j.at("point").get<std::int32_t>();
        r.highDistance = j.at("highDistance").get<std::int32_t>();
        r.homerunNum = j.at("homerunNum").get<std::int32_t>();
        r.crushNum = j.at("crushNum").get<std::int32_t>();
        r.digest = j.at("digest").get<std::string>();
        r.build = j.at("build").get<std::string>();
        if (j.contains("rules")) r.rules = j.at("rules").get<std::uint32_t>();
        return r;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

namespace {

// What decides a replay, whatever build recorded it: the play without its build's name.
std::string digestOf(platform::Play play) {
    // The play is a by-value copy, so clearing the name leaves the caller's intact.
    play.build.clear();
    auto bytes = platform::PlayCodec::encode(play);
    return bytes ? platform::backend::Secrets::sha256Hex(*bytes) : std::string();
}

}  // namespace

struct Replayer::Game {
    std::unique_ptr<platform::Engine> engine;
};

Replayer::Replayer() : game_(std::make_unique<Game>()) {
    // The game headless as a fresh run: no ranking, settings in memory, nothing on disk.
    platform::StaticFields::resetAll();
    game_->engine = platform::EngineSetup::headless().with(~platform::Systems::Backend).build();
    scenes::registerAll(*game_->engine);
    game::Boot::Run(*game_->engine);
    game::StagePlay::Install(*game_->engine, game::AutoPlayer::PlayHooks());
}

// Defined here because Game is incomplete in the header and unique_ptr needs the whole type to
// delete it.
Replayer::~Replayer() = default;

ReplayReport replay(std::string_view bytes) {
    return Replayer().play(bytes);
}

ReplayReport Replayer::play(std::string_view bytes) {
    ReplayReport report;
    std::string why;
    const auto play = platform::PlayCodec::decode(bytes, &why);
    if (!play) {
        report.refused = why;
        return report;
    }
    // Filled in before the checks, so a refused play's report still says which rules, stage, seed
    // and build it names.
    report.rules = play->rules;
    report.stage = play->stage;
    report.seed = play->seed;
    report.build = play->build;
    if (play->frames > longestPlayFrames()) {
        report.refused = "the play claims " + std::to_string(play->frames) + " frames; a stage's play lasts at most " +
                         std::to_string(longestPlayFrames());
        return report;
    }
    if (play->rules != game::StagePlay::kRules) {
        report.otherRules = true;
        report.refused = "the play was played by rules " + std::to_string(play->rules) +
                         ", and this verifier has rules " + std::to_string(game::StagePlay::kRules);
        return report;
    }
    report.digest = digestOf(*play);

    platform::Engine* engine = game_->engine.get();
    if (!game::StagePlay::BeginReplay(*engine, *play, {}, &why)) {
        report.refused = why;
        return report;
    }
    // A frame for the stage's load, then the play's own frames and a second: a play that is not
    // over by then never will be as it claims.
    const std::int64_t cap = std::min(play->frames, longestPlayFrames()) + 61;
    // With 600 recorded frames the loop makes at most 661 steps: one for loading, 600 of play, 60
    // to spare. It stops as soon as ReplayEnded returns an end.
    for (std::int64_t i = 0; i < cap && !game::StagePlay::ReplayEnded(*engine); ++i) engine->frame();
    const auto* end = game::StagePlay::ReplayEnded(*engine);
    if (!end) {
        report.refused =
            "the replay did not reach the play's end within its " + std::to_string(play->frames) + " frames";
        return report;
    }
    report.played = true;
    report.frames = end->frames;
    report.reachedResult = end->reachedResult;
    report.point = end->outcome.point;
    report.highDistance = end->outcome.highDistance;
    report.homerunNum = end->outcome.homerunNum;
    report.crushNum = end->outcome.crushNum;
    return report;
}

}  // namespace verifier
