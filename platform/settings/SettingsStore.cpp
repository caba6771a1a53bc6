#include "platform/settings/SettingsStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <system_error>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Marks our files, so a database of some other program in the same place is not mistaken
// for settings ("BBST").
constexpr int kApplicationId = 0x42425354;
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "CREATE TABLE settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','string')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID;";

const char* typeName(SettingsStore::Type t) { return t == SettingsStore::Type::Int ? "int" : "string"; }

std::string inQuotes(std::string_view s) {
    std::string out = "\"";
    out.append(s);
    out += '"';
    return out;
}

} // namespace

struct SettingsStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // Set when the last failing call was a lock held by someone else, not damage.
    bool busy = false;

    ~Db() { close(); }
    void close() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (handle) sqlite3_close(handle);
        handle = nullptr;
    }
    std::string error() const { return handle ? sqlite3_errmsg(handle) : "no database"; }
    // Runs statements without parameters.
    bool exec(const char* sql, std::string& why) {
        char* msg = nullptr;
        int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &msg);
        if (rc == SQLITE_OK) return true;
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        why = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    // The first column of every row of a statement without parameters, as text.
    bool column(const char* sql, std::vector<std::string>& out, std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out.emplace_back(text ? text : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE) return true;
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        why = error();
        return false;
    }
};

std::filesystem::path SettingsStore::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "blast-batter";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "blast-batter";
    return std::filesystem::path("blast-batter-data");
}

SettingsStore::SettingsStore(std::filesystem::path directory)
    : System(SystemSlot::Settings), directory_(directory.empty() ? defaultDirectory() : std::move(directory)) {
    file_ = directory_ / kFileName;
    open();
}

SettingsStore::SettingsStore(InMemory) : System(SystemSlot::Settings), inMemory_(true) { open(); }

SettingsStore::~SettingsStore() = default;

bool SettingsStore::persistent() const { return db_ && !inMemory_; }

void SettingsStore::report(std::string message) {
    std::cerr << "settings: " << message << std::endl;
    messages_.push_back(std::move(message));
}

void SettingsStore::endFrame(Engine& engine) {
    for (; messagesLogged_ < messages_.size(); ++messagesLogged_) engine.log().error("settings", messages_[messagesLogged_]);
}

void SettingsStore::open() {
    if (!inMemory_) {
        std::error_code ec;
        std::filesystem::create_directories(directory_, ec);
        if (ec) {
            report("cannot create the data directory " + directory_.string() + " (" + ec.message() +
                   "); settings are kept for this run only");
            return;
        }
    }
    std::string why;
    if (openFile(why) && checkFile(why) && loadAll(why)) return;
    db_.reset();
    values_.clear();
    if (inMemory_) {
        report("cannot open an in-memory store: " + why);
        return;
    }
    if (newerLayout_) {
        refusedNewer_ = true;
        // Setting it aside would throw away the progress a newer game keeps there.
        report("the settings file " + file_.string() + " " + why +
               "; it is left untouched and this run uses default settings, kept for this run only");
        return;
    }
    if (lastOpenBusy_) {
        report("the settings file " + file_.string() + " is in use by another process (" + why +
               "); settings are kept for this run only");
        return;
    }
    setAside(why);
    std::string again;
    if (openFile(again) && checkFile(again) && loadAll(again)) return;
    db_.reset();
    values_.clear();
    report("cannot create a new settings file " + file_.string() + " (" + again + "); settings are kept for this run only");
}

bool SettingsStore::openFile(std::string& why) {
    db_ = std::make_unique<Db>();
    lastOpenBusy_ = false;
    newerLayout_ = false;
    const std::string name = inMemory_ ? std::string(":memory:") : file_.string();
    int rc = sqlite3_open_v2(name.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_->error();
        return false;
    }
    sqlite3_extended_result_codes(db_->handle, 1);
    // A second copy of the game holding the file briefly should not fail our write.
    sqlite3_busy_timeout(db_->handle, 2000);
    return true;
}

bool SettingsStore::checkFile(std::string& why) {
    Db& db = *db_;
    auto fail = [&](std::string reason) {
        lastOpenBusy_ = db.busy;
        why = std::move(reason);
        return false;
    };
    std::vector<std::string> rows;
    std::string err;
    // The header first, before anything could write to the file: a file of a newer layout is
    // refused untouched. The first statement that reads the file: one that is not a database
    // fails here.
    std::vector<std::string> appId, version;
    if (!db.column("PRAGMA application_id", appId, err) || !db.column("PRAGMA user_version", version, err))
        return fail("cannot read it: " + err);
    const int id = appId.empty() ? 0 : std::atoi(appId.front().c_str());
    const int ver = version.empty() ? 0 : std::atoi(version.front().c_str());
    if (id == kApplicationId && ver > kSchemaVersion) {
        newerLayout_ = true;
        return fail("it was written by a newer version of the game (settings layout " + std::to_string(ver) +
                    "; this version reads layout " + std::to_string(kSchemaVersion) + ")");
    }
    if (!db.column("PRAGMA quick_check", rows, err)) return fail("cannot read it: " + err);
    if (rows.empty() || rows.front() != "ok") return fail("the integrity check failed: " + (rows.empty() ? std::string("no answer") : rows.front()));
    // Each commit is synced before it returns: a stored value is never lost once written.
    if (!db.exec("PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;", err)) return fail(err);

    rows.clear();
    if (!db.column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", rows, err)) return fail(err);

    if (rows.empty() && id == 0) {
        // A new file: lay out the schema in one transaction.
        const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                                   "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (!db.exec(create.c_str(), err)) {
            db.exec("ROLLBACK", why);
            return fail("cannot create the settings table: " + err);
        }
    } else {
        if (id != kApplicationId) return fail("it is not a settings file of this game");
        if (ver != kSchemaVersion) return fail("unknown settings layout version " + std::to_string(ver));
        std::vector<std::string> columns;
        if (!db.column("SELECT name FROM pragma_table_info('settings') ORDER BY cid", columns, err)) return fail(err);
        const std::vector<std::string> expected = {"key", "type", "int_value", "text_value"};
        if (columns != expected) return fail("the settings table has an unexpected layout");
    }
    int rc = sqlite3_prepare_v3(db.handle,
                                "INSERT OR REPLACE INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)",
                                -1, SQLITE_PREPARE_PERSISTENT, &db.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(db.error());
    return true;
}

bool SettingsStore::loadAll(std::string& why) {
    Db& db = *db_;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db.handle, "SELECT key, type, int_value, text_value FROM settings", -1, &st, nullptr);
    int skipped = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        Entry e;
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)) ? reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)) : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string t = type ? type : "";
        if (t == "int" && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                ++skipped;
                continue;
            }
            e.type = Type::Int;
            e.intValue = static_cast<int>(v);
        } else if (t == "string" && sqlite3_column_type(st, 3) != SQLITE_NULL) {
            e.type = Type::String;
            const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 3));
            e.stringValue.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 3)));
        } else {
            ++skipped;
            continue;
        }
        values_.emplace(e.key, std::move(e));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        lastOpenBusy_ = db.busy || (rc & 0xff) == SQLITE_BUSY;
        why = "cannot read the stored values: " + db.error();
        return false;
    }
    if (skipped > 0) report(std::to_string(skipped) + " unreadable value(s) in " + file_.string() + " were ignored");
    return true;
}

void SettingsStore::setAside(const std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        report("cannot open " + file_.string() + ": " + why);
        return;
    }
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".damaged-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        report("the settings file " + file_.string() + " is damaged (" + why + ") and cannot be moved aside (" +
               ec.message() + ")");
        return;
    }
    // A journal left beside a damaged file belongs to it, not to the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    setAside_ = aside;
    report("the settings file " + file_.string() + " is damaged (" + why + "); it was moved to " + aside.string() +
           " and the game starts with default settings");
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Int ? it->second.intValue : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::String ? it->second.stringValue : std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<SettingsStore::Entry> SettingsStore::all() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [k, e] : values_) out.push_back(e);
    return out;
}

void SettingsStore::setInt(std::string_view key, int value) {
    Entry e;
    e.key = std::string(key);
    e.type = Type::Int;
    e.intValue = value;
    write(e);
    values_.insert_or_assign(e.key, std::move(e));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    Entry e;
    e.key = std::string(key);
    e.type = Type::String;
    e.stringValue = std::string(value);
    write(e);
    values_.insert_or_assign(e.key, std::move(e));
}

void SettingsStore::write(const Entry& e) {
    if (!db_) return;  // no file this run; already reported at open
    Db& db = *db_;
    std::string why;
    bool ok = db.exec("BEGIN IMMEDIATE", why);
    if (ok) {
        sqlite3_stmt* st = db.upsert;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, typeName(e.type), -1, SQLITE_STATIC);
        if (e.type == Type::Int) {
            sqlite3_bind_int64(st, 3, e.intValue);
            sqlite3_bind_null(st, 4);
        } else {
            sqlite3_bind_null(st, 3);
            sqlite3_bind_text(st, 4, e.stringValue.data(), static_cast<int>(e.stringValue.size()), SQLITE_TRANSIENT);
        }
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            ok = false;
            why = db.error();
        }
        sqlite3_reset(st);
        if (ok) ok = db.exec("COMMIT", why);
    }
    if (ok) return;
    std::string ignored;
    if (!sqlite3_get_autocommit(db.handle)) db.exec("ROLLBACK", ignored);
    ++failedWrites_;
    report("cannot store " + inQuotes(e.key) + " (" + why + "); the value is kept for this run only");
}

} // namespace platform
