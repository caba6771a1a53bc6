#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/files/SmallFile.h"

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
    files::SmallFile f = files::readSmallFile(marker, 64 * 1024);
    return f ? std::move(f.bytes) : std::string();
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
    // The extended result code of the last failing call.
    int lastCode = SQLITE_OK;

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
        lastCode = sqlite3_extended_errcode(handle);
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
        if (rc != SQLITE_DONE) lastCode = sqlite3_extended_errcode(handle);
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE) return true;
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        why = error();
        return false;
    }
};

namespace {}  // namespace

// What the first 100 bytes of an SQLite file say about it (the database header), read before
// SQLite opens it.
struct SettingsStore::FileHeader {
    bool exists = false;
    std::uint64_t size = 0;
    bool sqlite = false;  // starts with the header string
    int applicationId = 0;
    int userVersion = 0;

    bool ours() const { return sqlite && applicationId == kApplicationId && userVersion == kSchemaVersion; }
};

namespace {

int bigEndian32(const std::string& b, std::size_t at) {
    return static_cast<int>((static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])));
}

// The settings table's columns, in order.
const std::vector<std::string> kColumns = {"key", "type", "int_value", "text_value"};

// One row of "SELECT key, type, int_value, text_value": nothing for a row whose type and value
// do not go together (or an int outside 32 bits).
std::optional<SettingsStore::Entry> rowEntry(sqlite3_stmt* st) {
    SettingsStore::Entry e;
    const auto* key = static_cast<const char*>(sqlite3_column_blob(st, 0));
    e.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string t = type ? type : "";
    if (t == "int" && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        e.type = SettingsStore::Type::Int;
        e.intValue = static_cast<int>(v);
        return e;
    }
    if (t == "string" && sqlite3_column_type(st, 3) != SQLITE_NULL) {
        e.type = SettingsStore::Type::String;
        const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 3));
        e.stringValue.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 3)));
        return e;
    }
    return std::nullopt;
}

}  // namespace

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
    if (openChecked(why)) return;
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
    // What could be read from a damaged file of ours goes into the new one.
    std::vector<Entry> kept = std::move(recovered_);
    const std::vector<std::string> unproven = std::move(unproven_);
    recovered_.clear();
    unproven_.clear();
    setAside(why, kept.size(), unproven);
    std::string again;
    if (openChecked(again)) {
        if (!kept.empty()) {
            std::vector<const Entry*> group;
            for (const Entry& e : kept) group.push_back(&e);
            commit(group);
            for (Entry& e : kept) values_.insert_or_assign(e.key, std::move(e));
        }
        return;
    }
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

std::unique_ptr<SettingsStore::Db> SettingsStore::connect(bool readOnly, std::string& why) const {
    auto db = std::make_unique<Db>();
    const std::string name = inMemory_ ? std::string(":memory:") : file_.string();
    // Through a link, only the file it leads to is opened: should it vanish meanwhile, nothing
    // is created in its place.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (followsLink_ ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = "it cannot be opened (" + db->error() + ")";
        return nullptr;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    // A hostile file may bring triggers (or views that call functions) of its own: none of
    // them runs here, so a write stores its value and nothing else.
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // A second copy of the game holding the file briefly should not fail our write.
    sqlite3_busy_timeout(db->handle, 2000);
    return db;
}

// The file is looked at in three steps, and written only after the last: its header, read as
// plain bytes (what it is, whose it is, which layout); then everything else on a connection
// that cannot write (its integrity, its table, its rows); then, known to be ours and sound, it
// is opened for writing.
bool SettingsStore::openChecked(std::string& why) {
    lastOpenBusy_ = false;
    newerLayout_ = false;
    bool create = true;
    if (!inMemory_) {
        const files::SmallFile head = files::readHead(file_, 100);
        if (!head && head.failure != files::Failure::Missing) {
            why = "it " + head.why;
            return false;
        }
        FileHeader h;
        h.exists = static_cast<bool>(head);
        h.size = head.size;
        h.sqlite = head.bytes.size() == 100 && head.bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
        if (h.sqlite) {
            h.userVersion = bigEndian32(head.bytes, 60);
            h.applicationId = bigEndian32(head.bytes, 68);
        }
        if (h.applicationId == kApplicationId && h.userVersion > kSchemaVersion) {
            newerLayout_ = true;
            why = "it was written by a newer version of the game (settings layout " + std::to_string(h.userVersion) +
                  "; this version reads layout " + std::to_string(kSchemaVersion) + ")";
            return false;
        }
        // A missing or empty file becomes a new one; any other is checked first.
        if (h.exists && h.size > 0 && !inspect(h, create, why)) return false;
    }
    db_ = connect(false, why);
    if (!db_ || !prepareFile(why)) return false;
    if (create && !createSchema(why)) return false;
    return prepareWrites(why);
}

// Each commit is synced before it returns: a stored value is never lost once written. The first
// write to the file there is (a file of ours that someone switched to WAL goes back to a rollback
// journal here).
bool SettingsStore::prepareFile(std::string& why) {
    std::string err;
    if (db_->exec("PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;", err)) return true;
    lastOpenBusy_ = db_->busy;
    why = "it cannot be set up for safe writes (" + err + ")";
    return false;
}

bool SettingsStore::createSchema(std::string& why) {
    // A new file: lay out the schema in one transaction.
    const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                               "PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
    std::string err;
    if (db_->exec(create.c_str(), err)) return true;
    lastOpenBusy_ = db_->busy;
    std::string ignored;
    db_->exec("ROLLBACK", ignored);
    why = "its settings table cannot be made (" + err + ")";
    return false;
}

bool SettingsStore::prepareWrites(std::string& why) {
    int rc = sqlite3_prepare_v3(
        db_->handle, "INSERT OR REPLACE INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)", -1,
        SQLITE_PREPARE_PERSISTENT, &db_->upsert, nullptr);
    if (rc == SQLITE_OK) return true;
    why = "it cannot be written to (" + db_->error() + ")";
    return false;
}

bool SettingsStore::inspect(const FileHeader& h, bool& create, std::string& why) {
    std::unique_ptr<Db> db = connect(true, why);
    if (!db) return false;
    auto fail = [&](std::string reason) {
        lastOpenBusy_ = db->busy;
        why = std::move(reason);
        return false;
    };
    std::vector<std::string> tables;
    std::string err;
    // The first statement that reads the file: one that is not a database fails here.
    if (!db->column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", tables, err)) {
        // A write of ours that was cut short left its journal: SQLite puts the file back as it was
        // before that write on the first read of a connection that may write, and only then can it
        // be looked at. Only a file whose header is ours gets that.
        if (db->lastCode == SQLITE_READONLY_ROLLBACK && h.ours() && !rolledBack_) {
            rolledBack_ = true;
            db.reset();
            std::string ignored;
            if (auto rw = connect(false, ignored)) rw->column("SELECT count(*) FROM sqlite_master", tables, ignored);
            return inspect(h, create, why);
        }
        return fail("it cannot be read (" + err + ")");
    }
    // The full check, which also finds rows out of their key's order (a search by key misses
    // them, so a write would store the key a second time); for a file this small it is cheap.
    // Empty: the check passed. Busy: it could not be run (`busy` says so).
    auto integrity = [&](bool& busy) -> std::string {
        std::vector<std::string> problems;
        busy = !db->column("PRAGMA integrity_check", problems, err) && db->busy;
        if (busy || (!problems.empty() && problems.front() == "ok")) return {};
        return "it fails the integrity check (" + (problems.empty() ? err : problems.front()) + ")";
    };
    bool busy = false;
    create = tables.empty() && h.applicationId == 0;
    if (create) {
        // An empty database gets the schema, but only a sound one: the first write keeps the
        // rest of what it finds (a broken free list, pages the file is too short to hold), and
        // the file the game then writes would be found damaged at the next start.
        std::string damage = integrity(busy);
        if (busy) return fail("it cannot be read (" + err + ")");
        if (!damage.empty()) return fail(damage);
        return true;
    }
    if (h.applicationId != kApplicationId) return fail("it is not a settings file of this game");
    if (h.userVersion != kSchemaVersion)
        return fail("its settings layout " + std::to_string(h.userVersion) + " is unknown");
    std::vector<std::string> columns;
    if (!db->column("SELECT name FROM pragma_table_info('settings') ORDER BY cid", columns, err))
        return fail("its settings table cannot be read (" + err + ")");
    if (columns != kColumns) return fail("its settings table has an unexpected layout");

    std::string damage = integrity(busy);
    if (busy) return fail("it cannot be read (" + err + ")");

    std::vector<Entry> rows;
    int skipped = 0;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db->handle, "SELECT key, type, int_value, text_value FROM settings", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (auto e = rowEntry(st))
            rows.push_back(std::move(*e));
        else
            ++skipped;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            db->busy = true;
            return fail("its stored values cannot be read (" + db->error() + ")");
        }
        if (damage.empty()) damage = "its stored values cannot be read (" + db->error() + ")";
    }
    if (damage.empty()) {
        if (auto twice = firstKeyTwice(rows)) damage = "it holds the key " + inQuotes(*twice) + " more than once";
    }
    if (!damage.empty()) {
        // Set aside with what can be proven of it, for the new file.
        sqlite3_stmt* one = nullptr;
        sqlite3_prepare_v2(db->handle, "SELECT key, type, int_value, text_value FROM settings WHERE key = ?1", -1, &one,
                           nullptr);
        recovered_ = provenValues(
            rows,
            [&](const std::string& key) -> std::optional<Entry> {
                if (!one) return std::nullopt;
                sqlite3_reset(one);
                sqlite3_bind_text(one, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(one) != SQLITE_ROW) return std::nullopt;
                auto e = rowEntry(one);
                if (e && e->key != key) return std::nullopt;
                return e;
            },
            unproven_);
        sqlite3_finalize(one);
        return fail(damage);
    }
    for (Entry& e : rows) {
        std::string key = e.key;
        values_.insert_or_assign(std::move(key), std::move(e));
    }
    if (skipped > 0) report(std::to_string(skipped) + " unreadable value(s) in " + file_.string() + " were ignored");
    return true;
}

void SettingsStore::setAside(const std::string& why, std::size_t kept, const std::vector<std::string>& unproven) {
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
    std::string goesOn = kept == 0 ? std::string(" and the game starts with default settings")
                                   : " and the game goes on with the " + std::to_string(kept) +
                                         (kept == 1 ? " value" : " values") + " that could be read from it";
    if (!unproven.empty()) {
        std::vector<Entry> named(unproven.size());
        std::vector<const Entry*> list;
        for (std::size_t i = 0; i < unproven.size(); ++i) {
            named[i].key = unproven[i];
            list.push_back(&named[i]);
        }
        goesOn += " (without " + keyList(list) + ", stored more than once with no way to tell the newest)";
    }
    report("the settings file " + file_.string() + " is damaged because " + why + ", so it was moved to " +
           aside.string() + goesOn);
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
