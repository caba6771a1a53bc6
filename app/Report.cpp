/*
 * Gathers the state of an engine into one JSON object and writes it to a file. buildReport() puts
 * engine totals, settings, static fields, the active interface, the plays and the log each under a
 * key of its own, with small helpers for the nested parts. writeReport() knows nothing of the
 * engine: it takes the finished text and tells the caller whether it reached the file.
 */
#include "app/Report.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "game/state/StagePlay.h"
#include "platform/engine/StaticFields.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiReport.h"

namespace app {

using nlohmann::json;

namespace {

json staticFields() {
    // Made an object up front, so that with no fields it prints as {} and not as null.
    json out = json::object();
    for (const auto& e : platform::StaticFields::all()) {
        json v;
        // The value is a variant; visiting it lets each alternative become its own JSON type, so a
        // number is not written as quoted text.
        std::visit([&](const auto& x) { v = x; }, e.read());
        out[e.className][e.field] = v;
    }
    return out;
}

json outcomeJson(const game::StagePlay::Outcome& o) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array of
    // arrays.
    return {
        {"point", o.point}, {"highDistance", o.highDistance}, {"homerunNum", o.homerunNum}, {"crushNum", o.crushNum}};
}

// The stage play the run recorded last, and the play it watched: what a recorded play holds and
// scores, and what its replay scored.
json plays(const platform::Engine& engine) {
    // Each part is added only when there is such a play: a missing key means none was recorded or
    // none was watched, and an empty object means neither.
    json out = json::object();
    if (const auto* f = game::StagePlay::LastFinished(engine)) {
        out["recorded"] = {{"stage", f->play.stage},   {"seed", f->play.seed},
                           {"frames", f->play.frames}, {"steps", f->play.steps.size()},
                           {"build", f->play.build},   {"bytes", f->bytes.size()},
                           {"problem", f->problem},    {"outcome", outcomeJson(f->outcome)}};
    }
    if (const auto* w = game::StagePlay::ReplayEnded(engine))
        out["watched"] = {
            {"reachedResult", w->reachedResult}, {"frames", w->frames}, {"outcome", outcomeJson(w->outcome)}};
    return out;
}

json logLines(const platform::Log& log) {
    // An array keeps the entries in the log's order; without entries it prints as [].
    json out = json::array();
    for (const auto& e : log.entries()) {
        out.push_back({{"time", e.time},
                       {"frame", e.frame},
                       {"level", platform::Log::levelName(e.level)},
                       {"subsystem", e.subsystem},
                       {"message", e.message}});
    }
    return out;
}

}  // namespace

std::string buildReport(platform::Engine& engine, const ReportInputs& inputs) {
    json r;
    r["scene"] = engine.activeSceneName();
    r["frames"] = engine.time().frameCount;
    r["seconds"] = engine.time().time;
    r["seed"] = engine.random().seed();
    r["settings"] = json::object();
    // Without a settings store the key is still there, holding an empty object.
    if (auto* store = engine.system<platform::SettingsStore>()) {
        for (const auto& e : store->all()) {
            // Integers go out as JSON numbers, every other type as its string value.
            if (e.type == platform::SettingsStore::Type::Int) {
                r["settings"][e.key] = e.intValue;
            } else {
                r["settings"][e.key] = e.stringValue;
            }
        }
    }
    r["statics"] = staticFields();
    r["labels"] = json::object();
    // Keyed by path: if two labels share a path, the later text replaces the earlier.
    for (auto& [path, text] : platform::activeLabelTexts(engine)) r["labels"][path] = text;
    r["controls"] = json::object();
    for (auto& [canvas, paths] : platform::activeControlPaths(engine)) r["controls"][canvas] = paths;
    // Pictures by path, so badges and locks can be checked: {"Canvas": {"Canvas/NewImage": "NewBadge"}}.
    r["images"] = json::object();
    for (auto& [canvas, images] : platform::activeImages(engine)) {
        json list = json::object();
        for (auto& [path, picture] : images) list[path] = picture;
        r["images"][canvas] = std::move(list);
    }
    r["scriptErrors"] = inputs.scriptErrors;
    r["plays"] = plays(engine);
    r["log"] = logLines(engine.log());
    // dump() replaces bad UTF-8 rather than throwing: labels may hold typed text.
    return r.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeReport(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as they were built on every platform, and trunc drops an
    // earlier report, so a shorter one leaves no old tail behind.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        std::fprintf(stderr, "blast-batter: cannot write the report to '%s'\n", path.c_str());
        return false;
    }
    f << text;
    // Closing flushes what is still buffered, so an error such as a full disk may show only here.
    // That is why the stream is tested after the close and not just after the write.
    f.close();
    if (!f) {
        std::fprintf(stderr, "blast-batter: writing the report to '%s' failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace app
