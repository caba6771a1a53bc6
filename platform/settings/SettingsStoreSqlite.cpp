#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/engine/Engine.h"

// The desktop back end of the stored settings: an SQLite file in the data directory.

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

const char* typeName(SettingsStore::Type t) {
    return t == SettingsStore::Type::Int ? "int" : "string";
}

std::string inQuotes(std::string_view s) {
    std::string out = "\"";
    out.append(s);
    out += '"';
    return out;
}

bool isRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::regular;
}

// The marker's text, empty when there is none. Only a plain file counts, so a link put in
// its place is never read through.
std::string readNotice(const std::filesystem::path& marker) {
    if (!isRegularFile(marker)) return {};
    std::ifstream in(marker, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Written without following a link in its place (O_NOFOLLOW), so it never lands elsewhere.
void writeNotice(const std::filesystem::path& marker, const std::string& text) {
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;  // then the next run says it again, which is harmless
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void forgetNotice(const std::filesystem::path& marker) {
    std::error_code ec;
    if (isRegularFile(marker)) std::filesystem::remove(marker, ec);
}

}  // namespace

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

SettingsStore::SettingsStore(std::filesystem::path directory)
    : System(SystemSlot::Settings), directory_(directory.empty() ? defaultDirectory() : std::move(directory)) {
    file_ = directory_ / kFileName;
    open();
}

SettingsStore::SettingsStore(InMemory) : System(SystemSlot::Settings), inMemory_(true) {
    open();
}

SettingsStore::~SettingsStore() {
    // A batch still open here ends with its store.
    if (!pending_.empty()) {
        batchDepth_ = 1;
        endBatch();
    }
}

void SettingsStore::open() {
    if (!inMemory_) {
        std::error_code ec;
        std::filesystem::create_directories(directory_, ec);
        if (ec) {
            report("the data directory " + directory_.string() + " cannot be created (" + ec.message() +
                   "), so settings are kept for this run only");
            return;
        }
        if (danglingLink()) return;
    }
    std::string why;
    if (openFile(why) && checkFile(why) && loadAll(why)) return;
    db_.reset();
    values_.clear();
    if (inMemory_) {
        report("the in-memory settings store cannot be used because " + why);
        return;
    }
    if (newerLayout_) {
        refusedNewer_ = true;
        // Setting it aside would throw away the progress a newer game keeps there.
        report("the settings file " + file_.string() + " is left untouched because " + why +
               ", so this run starts from default settings and keeps them for this run only");
        return;
    }
    if (lastOpenBusy_) {
        report("the settings file " + file_.string() + " is in use by another process: " + why +
               ", so settings are kept for this run only");
        return;
    }
    setAside(why);
    std::string again;
    if (openFile(again) && checkFile(again) && loadAll(again)) return;
    db_.reset();
    values_.clear();
    report("a new settings file " + file_.string() + " cannot be made because " + again +
           ", so settings are kept for this run only");
}

// A link is the player's own choice of where the file lives, when it leads to a file: it is
// followed. One that leads nowhere must not make SQLite create its target (somewhere the
// player never meant the game to write), nor be taken for a damaged file and renamed: the run
// keeps its settings in memory, and says so once for this link.
bool SettingsStore::danglingLink() {
    namespace fs = std::filesystem;
    fs::path marker = file_;
    marker += kLinkNoticeSuffix;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file_, ec))) {
        forgetNotice(marker);
        return false;
    }
    std::error_code targetEc;
    const fs::file_status target = fs::status(file_, targetEc);
    if (!targetEc && fs::exists(target)) {
        followsLink_ = true;
        forgetNotice(marker);
        return false;
    }
    danglingLink_ = fs::read_symlink(file_, ec);
    const std::string to = ec ? std::string("an unreadable target") : inQuotes(danglingLink_.string());
    std::string leads;
    if (targetEc == std::errc::too_many_symbolic_link_levels)
        leads = "which leads round a loop of links";
    else if (targetEc == std::errc::no_such_file_or_directory || targetEc == std::errc::not_a_directory ||
             target.type() == fs::file_type::not_found)
        leads = "which does not exist";
    else
        leads = "which cannot be reached (" + targetEc.message() + ")";
    if (danglingLink_.empty()) danglingLink_ = "?";
    const std::string said = danglingLink_.string() + "\n";
    if (readNotice(marker) == said) {
        quietNotes_.push_back("the settings file " + file_.string() + " is still a symbolic link to " + to + ", " +
                              leads + "; settings are kept for this run only (said on an earlier run)");
        return true;
    }
    report("the settings file " + file_.string() + " is a symbolic link to " + to + ", " + leads +
           "; nothing is written through it and it is left as it is, so settings are kept for this run only "
           "(point the link to an existing settings file, or remove it to start a new one)");
    writeNotice(marker, said);
    return true;
}

bool SettingsStore::openFile(std::string& why) {
    db_ = std::make_unique<Db>();
    lastOpenBusy_ = false;
    newerLayout_ = false;
    const std::string name = inMemory_ ? std::string(":memory:") : file_.string();
    // Through a link, only the file it leads to is opened: should it vanish meanwhile, nothing
    // is created in its place.
    const int flags = SQLITE_OPEN_READWRITE | (followsLink_ ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(name.c_str(), &db_->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = "it cannot be opened (" + db_->error() + ")";
        return false;
    }
    sqlite3_extended_result_codes(db_->handle, 1);
    // A hostile file may bring triggers (or views that call functions) of its own: none of
    // them runs here, so a write stores its value and nothing else.
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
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
        return fail("it cannot be read (" + err + ")");
    const int id = appId.empty() ? 0 : std::atoi(appId.front().c_str());
    const int ver = version.empty() ? 0 : std::atoi(version.front().c_str());
    if (id == kApplicationId && ver > kSchemaVersion) {
        newerLayout_ = true;
        return fail("it was written by a newer version of the game (settings layout " + std::to_string(ver) +
                    "; this version reads layout " + std::to_string(kSchemaVersion) + ")");
    }
    if (!db.column("PRAGMA quick_check", rows, err)) return fail("it cannot be read (" + err + ")");
    if (rows.empty() || rows.front() != "ok")
        return fail("it fails the integrity check (" + (rows.empty() ? std::string("no answer") : rows.front()) + ")");
    // Each commit is synced before it returns: a stored value is never lost once written.
    if (!db.exec("PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;", err))
        return fail("it cannot be set up for safe writes (" + err + ")");

    rows.clear();
    if (!db.column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", rows, err))
        return fail("its tables cannot be listed (" + err + ")");

    if (rows.empty() && id == 0) {
        // A new file: lay out the schema in one transaction.
        const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                                   "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (!db.exec(create.c_str(), err)) {
            db.exec("ROLLBACK", why);
            return fail("its settings table cannot be made (" + err + ")");
        }
    } else {
        if (id != kApplicationId) return fail("it is not a settings file of this game");
        if (ver != kSchemaVersion) return fail("its settings layout " + std::to_string(ver) + " is unknown");
        std::vector<std::string> columns;
        if (!db.column("SELECT name FROM pragma_table_info('settings') ORDER BY cid", columns, err))
            return fail("its settings table cannot be read (" + err + ")");
        const std::vector<std::string> expected = {"key", "type", "int_value", "text_value"};
        if (columns != expected) return fail("its settings table has an unexpected layout");
    }
    int rc = sqlite3_prepare_v3(
        db.handle, "INSERT OR REPLACE INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)", -1,
        SQLITE_PREPARE_PERSISTENT, &db.upsert, nullptr);
    if (rc != SQLITE_OK) return fail("it cannot be written to (" + db.error() + ")");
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
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0))
                         ? reinterpret_cast<const char*>(sqlite3_column_blob(st, 0))
                         : "",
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
        why = "its stored values cannot be read (" + db.error() + ")";
        return false;
    }
    if (skipped > 0) report(std::to_string(skipped) + " unreadable value(s) in " + file_.string() + " were ignored");
    return true;
}

void SettingsStore::setAside(const std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        report("the settings file " + file_.string() + " cannot be used because " + why);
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
        report("the settings file " + file_.string() + " is damaged because " + why +
               ", and it cannot be moved aside (" + ec.message() + ")");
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
    // A link that was moved aside leaves its place to a new, plain file.
    followsLink_ = false;
    report("the settings file " + file_.string() + " is damaged because " + why + ", so it was moved to " +
           aside.string() + " and the game starts with default settings");
}

void SettingsStore::commit(const std::vector<const Entry*>& group) {
    if (!db_ || group.empty()) return;
    Db& db = *db_;
    std::string why;
    bool ok = db.exec("BEGIN IMMEDIATE", why);
    if (ok) statementDone();
    sqlite3_stmt* st = db.upsert;
    for (std::size_t i = 0; ok && i < group.size(); ++i) {
        const Entry& e = *group[i];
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
        if (sqlite3_step(st) != SQLITE_DONE) {
            ok = false;
            why = db.error();
        }
        sqlite3_reset(st);
        if (ok) statementDone();
    }
    if (ok) ok = db.exec("COMMIT", why);
    if (ok) {
        statementDone();
        return;
    }
    // All or nothing: what of the group got in is taken back out.
    std::string ignored;
    if (!sqlite3_get_autocommit(db.handle)) db.exec("ROLLBACK", ignored);
    failedWrites_ += static_cast<int>(group.size());
    report("cannot store " + keyList(group) + " (" + why + "); " +
           (group.size() == 1 ? "the value is" : "the values are") + " kept for this run only");
}

}  // namespace platform
