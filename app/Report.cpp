#include "app/Report.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/StaticFields.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiReport.h"

namespace app {

using nlohmann::json;

namespace {

json staticFields() {
    json out = json::object();
    for (const auto& e : platform::StaticFields::all()) {
        json v;
        std::visit([&](const auto& x) { v = x; }, e.read());
        out[e.className][e.field] = v;
    }
    return out;
}

json logLines(const platform::Log& log) {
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
    if (auto* store = engine.system<platform::SettingsStore>()) {
        for (const auto& e : store->all()) {
            if (e.type == platform::SettingsStore::Type::Int) {
                r["settings"][e.key] = e.intValue;
            } else {
                r["settings"][e.key] = e.stringValue;
            }
        }
    }
    r["statics"] = staticFields();
    r["labels"] = json::object();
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
    r["log"] = logLines(engine.log());
    // dump() replaces bad UTF-8 rather than throwing: labels may hold typed text.
    return r.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeReport(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        std::fprintf(stderr, "blast-batter: cannot write the report to '%s'\n", path.c_str());
        return false;
    }
    f << text;
    f.close();
    if (!f) {
        std::fprintf(stderr, "blast-batter: writing the report to '%s' failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace app
