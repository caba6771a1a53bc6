// The browser back end of the stored settings: the browser's IndexedDB, database
// "blast-batter", with an object store "settings" (one record a key: its type and value) and a
// "meta" record naming the game and the layout, as the desktop file's application id and
// version do. The JavaScript side is SettingsStoreIndexedDb.js.
//
// IndexedDB answers asynchronously, so the page reads the whole store before the game starts
// (a run dependency of the module) and the store here reads from that copy. A write (or a
// batch) is one readwrite transaction: the browser commits all of it or none. Its outcome comes
// later; a failure (quota, the store taken away) is reported when it is known, and the values
// stay in memory for the run, as on the desktop.
//
// As the desktop's file: a damaged or foreign store (other object stores, another program's
// meta record) is moved aside ("blast-batter.damaged-<n>") and the game starts with defaults; a
// store of a newer layout is left untouched and the run keeps its settings in memory; when the
// browser refuses storage (private windows, quota, settings) the game says so once and plays
// with its settings in memory. Every such message also goes to the page, which tells the
// player (web/index.html). Under Node.js (headless runs of this build) there is no IndexedDB:
// the store lives in memory and says nothing.
#include <emscripten.h>

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

extern "C" {
// What the page found when it read the store, as JSON text (to be freed by the caller).
char* bb_settings_loaded();
// Stores a group of entries (JSON) in one transaction.
void bb_settings_put(const char* group);
// Moves the store aside under `asideName` and starts a new one; writes wait for it.
void bb_settings_set_aside(const char* asideName);
// Tells the player, once per kind: "refused", "damaged", "newer", "write".
void bb_settings_notice(const char* kind);
}

namespace platform {

namespace {

constexpr const char* kApplication = "blast-batter-settings";
constexpr int kLayout = 1;

// The store whose writes are in flight, for the answers that come back from the page.
SettingsStore* active = nullptr;

}  // namespace

struct SettingsStore::Db {
    std::string database;
};

SettingsStore::SettingsStore(std::filesystem::path directory)
    : System(SystemSlot::Settings), directory_(std::move(directory)) {
    open();
}

SettingsStore::SettingsStore(InMemory) : System(SystemSlot::Settings), inMemory_(true) {
    open();
}

SettingsStore::~SettingsStore() {
    if (!pending_.empty()) {
        batchDepth_ = 1;
        endBatch();
    }
    if (active == this) active = nullptr;
}

void SettingsStore::open() {
    if (inMemory_) return;
    using nlohmann::json;
    char* text = bb_settings_loaded();
    const json found = json::parse(text ? text : "", nullptr, false);
    std::free(text);
    const std::string status = found.is_object() ? found.value("status", "") : "";
    if (status == "absent" || status.empty()) return;  // no IndexedDB here (Node.js): memory, quietly
    const std::string database = found.value("database", "blast-batter");
    if (status == "refused") {
        report("the browser does not let the game keep its settings (" + found.value("reason", std::string("refused")) +
               "), so settings are kept for this run only");
        bb_settings_notice("refused");
        return;
    }
    file_ = database;
    // What makes the store not ours, or not readable at all.
    std::string damage;
    const json stores = found.value("stores", json::array());
    const json meta = found.value("meta", json());
    if (stores != json::array({"meta", "settings"})) {
        damage = "it holds other object stores than this game's";
    } else if (!meta.is_object() || meta.value("application", "") != kApplication) {
        damage = "it is not a settings store of this game";
    } else if (!meta.contains("layout") || !meta["layout"].is_number_integer()) {
        damage = "its layout version is unreadable";
    } else if (const int layout = meta["layout"].get<int>(); layout > kLayout) {
        refusedNewer_ = true;
        report("the settings store \"" + database +
               "\" is left untouched because it was written by a newer version of the game (settings layout " +
               std::to_string(layout) + "; this version reads layout " + std::to_string(kLayout) +
               "), so this run starts from default settings and keeps them for this run only");
        bb_settings_notice("newer");
        return;
    } else if (layout != kLayout) {
        damage = "its settings layout " + std::to_string(layout) + " is unknown";
    }
    if (!damage.empty()) {
        const std::string aside = found.value("asideName", database + ".damaged-1");
        bb_settings_set_aside(aside.c_str());
        setAside_ = aside;
        report("the settings store \"" + database + "\" is damaged because " + damage + ", so it was moved to \"" +
               aside + "\" and the game starts with default settings");
        bb_settings_notice("damaged");
    } else {
        int skipped = 0;
        for (const json& row : found.value("records", json::array())) {
            if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_object()) {
                ++skipped;
                continue;
            }
            Entry e;
            e.key = row[0].get<std::string>();
            const json& v = row[1];
            const std::string type = v.value("type", "");
            const json value = v.value("value", json());
            if (type == "int" && value.is_number_integer() && !value.is_number_unsigned() &&
                value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
                e.type = Type::Int;
                e.intValue = static_cast<int>(value.get<std::int64_t>());
            } else if (type == "int" && value.is_number_unsigned() &&
                       value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                e.type = Type::Int;
                e.intValue = static_cast<int>(value.get<std::uint64_t>());
            } else if (type == "string" && value.is_string()) {
                e.type = Type::String;
                e.stringValue = value.get<std::string>();
            } else {
                ++skipped;
                continue;
            }
            values_.emplace(e.key, std::move(e));
        }
        if (skipped > 0)
            report(std::to_string(skipped) + " unreadable value(s) in the settings store \"" + database +
                   "\" were ignored");
    }
    db_ = std::make_unique<Db>();
    db_->database = database;
    active = this;
}

void SettingsStore::commit(const std::vector<const Entry*>& group) {
    if (!db_ || group.empty()) return;
    nlohmann::json rows = nlohmann::json::array();
    for (const Entry* e : group) {
        nlohmann::json value = e->type == Type::Int ? nlohmann::json{{"type", "int"}, {"value", e->intValue}}
                                                    : nlohmann::json{{"type", "string"}, {"value", e->stringValue}};
        rows.push_back(nlohmann::json::array({e->key, value}));
    }
    nlohmann::json request{{"keys", keyList(group)}, {"count", group.size()}, {"rows", rows}};
    bb_settings_put(request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    statementDone();
}

}  // namespace platform

// A group the browser did not store (its transaction failed): `keys` as the message names them.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_settings_failed(const char* keys, int count, const char* reason) {
    platform::SettingsStore* store = platform::active;
    if (!store) return;
    store->writeFailed(keys ? keys : "", count, reason ? reason : "");
}
