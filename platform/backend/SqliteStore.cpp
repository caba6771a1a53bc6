#include "platform/backend/SqliteStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <set>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend/FieldRules.h"
#include "platform/backend/RecordCodec.h"

namespace platform::backend {

namespace {

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS installations (
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  name_key TEXT,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until_ms INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS records (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  class TEXT NOT NULL,
  owner_installation TEXT NOT NULL,
  owner_user TEXT,
  data TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  updated_ms INTEGER NOT NULL,
  rank_value INTEGER,
  rank_name TEXT,
  reached INTEGER
);
CREATE INDEX IF NOT EXISTS records_by_class ON records(class, seq);
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
)";

// Columns added since the first layout; a database made before gets them on open.
struct AddedColumn {
    // Table and column are looked up in the live database; the definition is what follows ADD
    // COLUMN. A NOT NULL column needs a default here, or SQLite refuses to add it.
    const char* table;
    const char* column;
    const char* definition;
};
const AddedColumn kAddedColumns[] = {
    {"records", "rank_value", "rank_value INTEGER"},
    {"records", "rank_name", "rank_name TEXT"},
    {"records", "reached", "reached INTEGER"},
    {"users", "name_key", "name_key TEXT"},
    {"users", "failed_logins", "failed_logins INTEGER NOT NULL DEFAULT 0"},
    {"users", "locked_until_ms", "locked_until_ms INTEGER NOT NULL DEFAULT 0"},
};

// The layout of the ranking classes: 2 keeps every player's record, one per name, ranked by an
// index and counted in rank_nodes (RankTree). A database of an older layout is brought to it on
// open.
constexpr std::int64_t kRankLayout = 2;

// The ranked value and the order of its ties, copied out of the JSON so reads walk an index; one
// record per ranking name, and the name with what a place read needs of its record (so it never
// goes to the table); the records by installation (adopted at log-in, and the sweep of unused
// installations, which the older index of unclaimed records alone could not serve); the user
// names' keys; the sessions by user (log-out everywhere) and by expiry (the sweep); the
// installations by age (the sweep of unused ones).
const char* kIndexes = R"(
CREATE INDEX IF NOT EXISTS installations_by_age ON installations(created_ms);
CREATE INDEX IF NOT EXISTS records_ranked ON records(class, rank_value DESC, reached);
CREATE UNIQUE INDEX IF NOT EXISTS records_by_name ON records(class, rank_name) WHERE rank_name IS NOT NULL;
CREATE INDEX IF NOT EXISTS records_placed ON records(class, rank_name, rank_value, reached, id) WHERE rank_name IS NOT NULL;
DROP INDEX IF EXISTS records_unclaimed;
CREATE INDEX IF NOT EXISTS records_by_owner ON records(owner_installation);
CREATE UNIQUE INDEX IF NOT EXISTS users_by_name_key ON users(name_key);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_ms);
)";

// The user of exactly this name (?1), else the one holding its key (?2).
const char* kUserByName =
    "SELECT id, name, password_hash, COALESCE(name_key, ''), failed_logins, locked_until_ms FROM users"
    " WHERE name = ?1 OR (?2 <> '' AND name_key = ?2) ORDER BY name = ?1 DESC LIMIT 1";

// Shared WHERE clause of find and count: ?1 class, ?2 filter path (or NULL), ?3 filter value, ?6
// and ?7 the owner's installation and user (NULL: any owner).
#define BB_WHERE                                                                                       \
    " WHERE class = ?1 AND (?2 IS NULL OR (json_type(data, ?2) = 'integer' AND "                       \
    "json_extract(data, ?2) > ?3)) AND (?6 IS NULL OR owner_installation = ?6 OR (?7 IS NOT NULL AND " \
    "owner_user = ?7))"

const char* kFindDesc =
    "SELECT id, data FROM records" BB_WHERE " ORDER BY json_extract(data, ?4) DESC NULLS LAST, seq ASC LIMIT ?5";
const char* kFindAsc =
    "SELECT id, data FROM records" BB_WHERE " ORDER BY json_extract(data, ?4) ASC NULLS LAST, seq ASC LIMIT ?5";
const char* kCount = "SELECT COUNT(*) FROM records" BB_WHERE;

// A ranking class by its ranked value, from its index: ?1 class, ?2 how many (-1: all), ?3 the
// value to beat (with the Gt forms), ?6 and ?7 the owner (with the Mine form; ?3 may be NULL).
const char* kTop = "SELECT id, data, reached FROM records WHERE class = ?1 ORDER BY rank_value DESC, reached LIMIT ?2";
const char* kTopGt =
    "SELECT id, data, reached FROM records WHERE class = ?1 AND rank_value > ?3"
    " ORDER BY rank_value DESC, reached LIMIT ?2";
const char* kTopMine =
    "SELECT id, data, reached FROM records WHERE class = ?1 AND (?3 IS NULL OR rank_value > ?3)"
    " AND (owner_installation = ?6 OR (?7 IS NOT NULL AND owner_user = ?7)) ORDER BY rank_value DESC, reached LIMIT ?2";

// A class kept to its newest records: ?1 class, ?2 how many.
const char* kTrimOldest =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = ?1 "
    "ORDER BY seq DESC LIMIT -1 OFFSET ?2)";
const char* kByName =
    "SELECT seq, id, owner_installation, owner_user, data, rank_value, reached FROM records"
    " WHERE class = ?1 AND rank_name = ?2";
// Of equal values, those that reached it before: ?1 class, ?2 value, ?3 reached.
const char* kTiesBefore = "SELECT COUNT(*) FROM records WHERE class = ?1 AND rank_value = ?2 AND reached < ?3";
// The rank tree's statements (RankTree): made once, kept for the statement cache's keys.
const std::string kCountsAdd = RankTree::countsAddQuery(false);
const std::string kCountsAbove = RankTree::aboveQuery(false);
const std::string kCountsTotal = RankTree::totalQuery(false);
const std::string kPlace = RankTree::placeQuery(false);
const char* kNextReached = "UPDATE meta SET value = value + 1 WHERE key = 'reached' RETURNING value";
#undef BB_WHERE

}  // namespace

// Owns one database handle and the statements prepared on it. It has no lock of its own, and one
// thread at a time may use it, which the pool's leases provide.
struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    // Keys compare by address and not by text, so the SQL must be a literal or constant that
    // outlives the connection. Text built at run time goes through exec instead.
    std::map<const char*, sqlite3_stmt*> statements;

    ~Connection() {
        // Statements go first: sqlite3_close refuses to close a handle that still has any.
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        if (db) sqlite3_close(db);
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // Copied before the free, because the text belongs to SQLite.
            std::string message = err ? err : "unknown error";
            sqlite3_free(err);
            throw StoreError(std::string("sqlite: ") + message);
        }
    }

    // Cached prepared statement, reset and unbound, ready for binding. Keyed by the literal.
    sqlite3_stmt* prepare(const char* sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) fail("prepare");
        statements.emplace(sql, stmt);
        return stmt;
    }
};

namespace {

using Connection = SqliteStore::Connection;

// Borrows a cached statement for one scope and resets it at the end, so that it no longer holds a
// read open on the connection. Two of these for the same SQL must not be alive on one connection,
// as the second would reset the first. Parameters count from 1, columns from 0.
class Statement {
public:
    Statement(Connection& c, const char* sql) : c_(c), stmt_(c.prepare(sql)) {}
    ~Statement() { sqlite3_reset(stmt_); }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass temporaries such as a
        // freshly built JSON path.
        check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int i, std::int64_t v) {
        check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    Statement& bindNull(int i) {
        check(sqlite3_bind_null(stmt_, i));
        return *this;
    }
    // Stores an empty string as NULL, which is how a record without a user is told apart from one
    // with a user.
    Statement& bindOptional(int i, const std::string& v) { return v.empty() ? bindNull(i) : bind(i, v); }
    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        c_.fail("step");
    }
    // Steps to the end, passing over any rows, so that a statement that writes is complete when
    // this returns.
    void run() {
        while (step()) {}
    }
    std::string text(int col) const {
        // The pointer holds only until the next step or reset, hence the copy. A NULL column reads
        // as an empty string; use isNull where the difference matters.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // Counts the rows of the latest insert, update or delete on this connection, so read it before
    // running another.
    int changes() const { return sqlite3_changes(c_.db); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) c_.fail("bind");
    }
    Connection& c_;
    sqlite3_stmt* stmt_;
};

// Rolls back unless committed; writers hold the store's write lock around it.
class Transaction {
public:
    // IMMEDIATE takes SQLite's write lock at the start. What the transaction reads can then not
    // change before it writes, and any wait for another writer happens here and not halfway
    // through.
    explicit Transaction(Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Calls SQLite directly because exec may throw, which a destructor must not do.
        if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        c_.exec("COMMIT");
        // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

// Fills the parameters of the WHERE clause that find and count share. A NULL path turns the filter
// off and a NULL installation admits any owner, so both are bound in either case. The filter
// matches only integers strictly above the value.
void bindQueryWhere(Statement& s, const Query& q, const Owner* mineOf) {
    if (mineOf) {
        s.bind(6, mineOf->installationId);
        s.bindOptional(7, mineOf->userId);
    } else {
        s.bindNull(6);
        s.bindNull(7);
    }
    s.bind(1, q.className);
    if (q.greaterThan) {
        s.bind(2, RecordCodec::sqlitePath(q.greaterThan->field));
        s.bind(3, static_cast<std::int64_t>(q.greaterThan->value));
    } else {
        s.bindNull(2);
        s.bindNull(3);
    }
}

const char* kSelectOwner =
    "SELECT owner_installation, owner_user, data, seq, rank_value, reached, rank_name FROM records"
    " WHERE class = ?1 AND id = ?2";

// Expects the six columns in the order that kUserByName and userBySession select them; change all
// three together.
StoredUser userFrom(const Statement& s) {
    return StoredUser{s.text(0), s.text(1), s.text(2), s.text(3), static_cast<int>(s.integer(4)), s.integer(5)};
}

// `row` starts with owner_installation, owner_user.
bool ownedBy(const Statement& row, const Owner& requester, int first = 0) {
    if (row.text(first) == requester.installationId) return true;
    return !requester.userId.empty() && !row.isNull(first + 1) && row.text(first + 1) == requester.userId;
}

// The ranking classes as an SQL list, for the statements of the layout change.
std::string rankingClassList() {
    std::string list = "(";
    for (const std::string& cls : FieldRules::rankingClasses()) {
        if (list.size() > 1) list += ", ";
        list += "'" + cls + "'";
    }
    return list + ")";
}

// The record of the class a query names ranks by the field it orders by, descending: its index serves it.
bool rankedOrder(const Query& q) {
    return FieldRules::rankingClass(q.className) && q.orderField == FieldRules::kRankField && q.descending;
}

void addCounts(Connection& c, const std::string& cls, std::int64_t value, int delta) {
    Statement s(c, kCountsAdd.c_str());
    s.bind(1, cls).bind(2, static_cast<std::int64_t>(delta));
    for (int d = 0; d <= RankTree::kDepths; ++d) {
        s.bind(3 + 2 * d, d == 0 ? 0 : RankTree::bucket(value, d - 1));
        s.bind(4 + 2 * d, d == 0 ? 0 : RankTree::digit(value, d));
    }
    s.run();
}

std::int64_t countAbove(Connection& c, const std::string& cls, std::int64_t value) {
    Statement s(c, kCountsAbove.c_str());
    s.bind(1, cls);
    for (int d = 1; d <= RankTree::kDepths; ++d)
        s.bind(2 * d, RankTree::bucket(value, d - 1)).bind(2 * d + 1, RankTree::digit(value, d));
    return s.step() ? s.integer(0) : 0;
}

std::int64_t countAll(Connection& c, const std::string& cls) {
    Statement s(c, kCountsTotal.c_str());
    s.bind(1, cls);
    return s.step() ? s.integer(0) : 0;
}

int rankAt(Connection& c, const std::string& cls, std::int64_t value, std::int64_t reached) {
    std::int64_t ties = 0;
    {
        Statement s(c, kTiesBefore);
        s.bind(1, cls).bind(2, value).bind(3, reached);
        if (s.step()) ties = s.integer(0);
    }
    return static_cast<int>(countAbove(c, cls, value) + ties + 1);
}

// The tie order of a value reached now: after every value reached before, in every class.
std::int64_t nextReached(Connection& c) {
    Statement s(c, kNextReached);
    if (!s.step()) c.fail("the reached counter is missing");
    const std::int64_t value = s.integer(0);
    s.run();
    return value;
}

// The database file and its -wal and -shm files hold password and token hashes: readable by their
// owner only. SQLite gives the -wal and -shm files the mode of the database file, so a new database
// is created 0600 before SQLite opens it.
void createPrivate(const std::string& path) {
    if (path == ":memory:" || path.empty()) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);  // an empty file is an empty database
}

// Files an earlier version left readable by others are narrowed to 0600, once they have shown to be
// this database (a file that is not one is left as it is); what changed is returned for the log.
std::vector<std::string> narrowToOwner(const std::string& path) {
    std::vector<std::string> notes;
    if (path == ":memory:" || path.empty()) return notes;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) continue;
        char was[8];
        std::snprintf(was, sizeof was, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        if (::chmod(file.c_str(), S_IRUSR | S_IWUSR) == 0)
            notes.push_back("storage: " + file + " was readable by others (mode " + was + "); it is now 0600");
        else
            notes.push_back("storage: warning: " + file + " is readable by others (mode " + was +
                            ") and could not be made private: " + std::strerror(errno));
    }
    return notes;
}

}  // namespace

// Brings the ranking classes of a database of an older layout (which kept each class to its best
// 100, read it by sorting the JSON and allowed one name twice) to the current one, in one
// transaction: the ranked value, the name and the tie order copied out of each record, one record
// per name (of a name stored twice the better record stays, as it would have on a later submission),
// the rank index and the rank tree's counts. Nothing is done on a database already there.
void SqliteStore::upgradeRanking(Connection& c) {
    {
        Statement layout(c, "SELECT value FROM meta WHERE key = 'rank_layout'");
        if (layout.step() && layout.integer(0) >= kRankLayout) return;
    }
    const std::string classes = rankingClassList();
    const std::string field = RecordCodec::sqlitePath(FieldRules::kRankField);
    const std::string name = RecordCodec::sqlitePath("Name");
    Transaction tx(c);
    c.exec(("UPDATE records SET rank_value = json_extract(data, '" + field + "') WHERE class IN " + classes +
            " AND rank_value IS NULL AND json_type(data, '" + field + "') = 'integer'")
               .c_str());
    c.exec(("UPDATE records SET rank_name = json_extract(data, '" + name + "') WHERE class IN " + classes +
            " AND rank_name IS NULL AND json_type(data, '" + name + "') = 'text'")
               .c_str());
    c.exec(("UPDATE records SET reached = seq WHERE class IN " + classes + " AND reached IS NULL").c_str());
    c.exec(
        "DELETE FROM records WHERE seq IN (SELECT seq FROM (SELECT seq, ROW_NUMBER() OVER (PARTITION BY class, "
        "rank_name ORDER BY rank_value DESC NULLS LAST, reached) AS place FROM records WHERE rank_name IS NOT NULL) "
        "WHERE place > 1)");
    const int merged = sqlite3_changes(c.db);
    if (merged > 0)
        noteOnOpening("storage: " + std::to_string(merged) +
                      " ranking records whose name another record of the class also had were merged into the "
                      "better one (one record per name from now on)");
    c.exec("DROP INDEX IF EXISTS records_by_rank");
    for (const auto& sql : RankTree::buildQueries(false, classes)) c.exec(sql.c_str());
    c.exec(
        "INSERT INTO meta(key, value) VALUES('reached', (SELECT COALESCE(MAX(seq), 0) FROM records)) "
        "ON CONFLICT(key) DO UPDATE SET value = MAX(value, excluded.value)");
    Statement(c, "INSERT INTO meta(key, value) VALUES('rank_layout', ?1) ON CONFLICT(key) DO UPDATE SET value = ?1")
        .bind(1, kRankLayout)
        .run();
    tx.commit();
}

// Holds a pooled connection for one scope. Declare it before the lock, transaction and statements
// that use it, so that they end before the connection goes back.
class SqliteStore::Lease {
public:
    explicit Lease(SqliteStore& s) : lease_(s.pool_) {}
    Connection& operator*() { return *lease_; }

private:
    ConnectionPool<Connection>::Lease lease_;
};

SqliteStore::SqliteStore(const std::string& path, int connections)
    : path_(path), pool_([this] { return openConnection(); }) {
    // SQLite's memory statistics take one process-wide lock on every allocation, which caps the
    // reader threads. Only possible before SQLite's first use; if it is too late, nothing changes.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    createPrivate(path_);
    auto first = openConnection();
    {
        std::lock_guard lock(writeMutex_);
        first->exec("PRAGMA journal_mode=WAL");
        first->exec(kSchema);
        first->exec(RankTree::tableQuery(false).c_str());
        for (const auto& added : kAddedColumns) {
            bool has = false;
            {
                Statement cols(*first, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
                cols.bind(1, std::string(added.table)).bind(2, std::string(added.column));
                has = cols.step();
            }
            if (!has)
                first->exec(("ALTER TABLE " + std::string(added.table) + " ADD COLUMN " + added.definition).c_str());
        }
        upgradeRanking(*first);
        first->exec(kIndexes);
        fillNameKeys(*first);
        // A damaged file shows itself here rather than in the middle of a request.
        Statement check(*first, "PRAGMA quick_check");
        if (!check.step() || check.text(0) != "ok") throw StoreError("sqlite: database file " + path + " is damaged");
    }
    for (auto& note : narrowToOwner(path_)) noteOnOpening(std::move(note));
    pool_.add(std::move(first));
    for (int i = 1; i < connections; ++i) pool_.add(openConnection());
    if (path_ != ":memory:") checkpointer_ = std::thread([this] { checkpointLoop(); });
}

// Stops the checkpoint thread and waits for its final checkpoint, before the members it uses are
// destroyed.
SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(stopMutex_);
            // Set under the mutex, so the loop cannot test the flag and then go to sleep just as
            // the notification passes.
            stop_ = true;
        }
        stopCv_.notify_all();
        checkpointer_.join();
    }
}

// Body of the background thread, on a connection of its own so that it takes none from the pool.
// Automatic checkpoints are off on file databases, so commits do not pay for this copying.
void SqliteStore::checkpointLoop() {
    std::unique_ptr<Connection> c;
    try {
        c = openConnection();
    } catch (const StoreError&) {
        return;  // writers then grow the WAL until the next start; nothing is lost
    }
    std::unique_lock lock(stopMutex_);
    while (true) {
        // PASSIVE never blocks readers or writers; it copies what it can and leaves the rest.
        sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Waits up to 250 ms for the next round and leaves at once when stop_ is set. The mutex is
        // free only during this wait, so the destructor also waits for a checkpoint in progress.
        if (stopCv_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; })) break;
    }
    // One last checkpoint that also cuts the WAL file to zero length when nothing stands in its
    // way.
    sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::unique_ptr<SqliteStore::Connection> SqliteStore::openConnection() {
    auto c = std::make_unique<Connection>();
    int rc = sqlite3_open_v2(path_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) c->fail("cannot open " + path_);
    sqlite3_busy_timeout(c->db, 5000);
    sqlite3_extended_result_codes(c->db, 1);
    // NORMAL in WAL mode: a commit survives a crash of the process; only power loss may take the
    // last transactions back. The fsync per commit would cost most of the write rate.
    c->exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    // Reads map the file instead of copying its pages through read(): a place or a best-100 read
    // of a class of millions touches a few dozen pages, and then costs about what it does in a
    // small class. The mapping is the system's page cache, shared by all connections.
    if (path_ != ":memory:") c->exec("PRAGMA mmap_size=1073741824");
    if (path_ != ":memory:") c->exec("PRAGMA wal_autocheckpoint=0");
    // Fail early on a file that is not a database at all.
    c->exec("SELECT count(*) FROM sqlite_schema");
    return c;
}

void SqliteStore::addInstallation(const std::string& id, const std::string& tokenHash) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement(*c, "INSERT INTO installations(id, token_hash, created_ms) VALUES(?1, ?2, ?3)")
        .bind(1, id)
        .bind(2, tokenHash)
        .bind(3, nowMs())
        .run();
}

std::optional<std::string> SqliteStore::installationByToken(const std::string& tokenHash) {
    Lease c(*this);
    Statement s(*c, "SELECT id FROM installations WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

// Users stored before name keys existed get theirs, oldest first: of names that differ only by
// case or normalisation the oldest holds the key, the others keep their exact names only.
void SqliteStore::fillNameKeys(Connection& c) {
    std::vector<std::pair<std::string, std::string>> missing;
    {
        Statement s(c, "SELECT id, name FROM users WHERE name_key IS NULL ORDER BY created_ms, rowid");
        while (s.step()) missing.emplace_back(s.text(0), s.text(1));
    }
    // The usual case once every user has a key: no write transaction is started.
    if (missing.empty()) return;
    Transaction tx(c);
    for (const auto& [id, name] : missing) {
        const std::string key = FieldRules::nameKey(name);
        // A name without a key keeps NULL and is looked at again on the next open.
        if (key.empty()) continue;
        Statement(
            c, "UPDATE users SET name_key = ?1 WHERE id = ?2 AND NOT EXISTS (SELECT 1 FROM users WHERE name_key = ?1)")
            .bind(1, key)
            .bind(2, id)
            .run();
    }
    tx.commit();
}

// Looks for the name and inserts the user in one transaction. Returns false when the exact name or
// a non-empty key is taken; leaving early rolls back a transaction that has changed nothing.
bool SqliteStore::addUser(const StoredUser& user) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Transaction tx(*c);
    {
        Statement exists(*c, "SELECT 1 FROM users WHERE name = ?1 OR (?2 <> '' AND name_key = ?2)");
        exists.bind(1, user.name).bind(2, user.nameKey);
        if (exists.step()) return false;
    }
    // An empty key is stored as NULL, since the unique index admits many NULLs but only one empty
    // string. The failure count and lock start at their column defaults.
    Statement(*c,
              "INSERT INTO users(id, name, password_hash, created_ms, name_key) VALUES(?1, ?2, ?3, ?4, NULLIF(?5, ''))")
        .bind(1, user.id)
        .bind(2, user.name)
        .bind(3, user.passwordHash)
        .bind(4, nowMs())
        .bind(5, user.nameKey)
        .run();
    tx.commit();
    return true;
}

// An exact name wins over a matching key. If "Ann" holds the key and an older "ann" has none,
// "ann" finds itself while "ANN" finds "Ann".
std::optional<StoredUser> SqliteStore::userByName(const std::string& name, const std::string& nameKey) {
    Lease c(*this);
    Statement s(*c, kUserByName);
    s.bind(1, name).bind(2, nameKey);
    if (!s.step()) return std::nullopt;
    return userFrom(s);
}

int SqliteStore::addLoginFailure(const std::string& userId) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    // Adds and reads back in one statement, so two failures at once get different counts.
    Statement s(*c, "UPDATE users SET failed_logins = failed_logins + 1 WHERE id = ?1 RETURNING failed_logins");
    s.bind(1, userId);
    // No row means that the user does not exist, which counts as zero failures.
    const int count = s.step() ? static_cast<int>(s.integer(0)) : 0;
    // Steps past the returned row to the end of the statement, which completes the update while
    // the lock is held.
    s.run();
    return count;
}

void SqliteStore::lockLogIn(const std::string& userId, std::int64_t untilMs) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    // MAX keeps the later end when attempts overlap, so a shorter lock cannot replace a longer
    // one.
    Statement(*c, "UPDATE users SET locked_until_ms = MAX(locked_until_ms, ?2) WHERE id = ?1")
        .bind(1, userId)
        .bind(2, untilMs)
        .run();
}

void SqliteStore::clearLoginFailures(const std::string& userId) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement(*c, "UPDATE users SET failed_logins = 0, locked_until_ms = 0 WHERE id = ?1").bind(1, userId).run();
}

void SqliteStore::addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    // The foreign key makes this fail for a user id that is not stored.
    Statement(*c, "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES(?1, ?2, ?3)")
        .bind(1, tokenHash)
        .bind(2, userId)
        .bind(3, expiresAtMs)
        .run();
}

// A session is valid strictly before its expiry. At exactly that millisecond it is refused here
// and already falls to removeExpiredSessions, so the two conditions need to stay opposites.
std::optional<StoredUser> SqliteStore::userBySession(const std::string& tokenHash, std::int64_t now) {
    Lease c(*this);
    Statement s(*c,
                "SELECT u.id, u.name, u.password_hash, COALESCE(u.name_key, ''), u.failed_logins, "
                "u.locked_until_ms FROM sessions s JOIN users u ON u.id = s.user_id "
                "WHERE s.token_hash = ?1 AND s.expires_ms > ?2");
    s.bind(1, tokenHash).bind(2, now);
    if (!s.step()) return std::nullopt;
    return userFrom(s);
}

bool SqliteStore::removeSession(const std::string& tokenHash) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement s(*c, "DELETE FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash).run();
    // False when no session has this hash. Expiry is not looked at, so a session that ran out but
    // was not yet swept still counts as removed.
    return s.changes() > 0;
}

int SqliteStore::removeSessionsOf(const std::string& userId) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement s(*c, "DELETE FROM sessions WHERE user_id = ?1");
    s.bind(1, userId).run();
    return s.changes();
}

void SqliteStore::removeExpiredSessions(std::int64_t now) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement(*c, "DELETE FROM sessions WHERE expires_ms <= ?1").bind(1, now).run();
}

int SqliteStore::removeUnusedInstallations(std::int64_t createdBeforeMs) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    // The old installations come from their index and each is looked up in the records' owners,
    // so a sweep costs what it removes, not what the ranking holds.
    Statement s(*c,
                "DELETE FROM installations WHERE created_ms < ?1 AND NOT EXISTS "
                "(SELECT 1 FROM records WHERE records.owner_installation = installations.id)");
    s.bind(1, createdBeforeMs).run();
    return s.changes();
}

Created SqliteStore::insertOne(Connection& c, const Record& record, const Owner& owner,
                               const std::optional<KeepBest>& keep, RankedChange* change) {
    const auto value = ranks(keep) ? record.getInt(keep->field) : std::nullopt;
    const std::string* name = ranks(keep) ? record.getString(keep->nameField) : nullptr;
    const bool ranked = value && name;
    if (change) {
        change->className = record.className;
        change->created = true;
    }
    const auto now = nowMs();
    if (ranked) {
        // One record per name: a submission of a name the class holds goes to that record.
        std::optional<Record> existing;
        std::int64_t seq = 0, oldValue = 0, reached = 0;
        bool mine = false;
        {
            Statement s(c, kByName);
            s.bind(1, record.className).bind(2, *name);
            if (s.step()) {
                seq = s.integer(0);
                existing = Record{record.className, s.text(1), RecordCodec::decode(s.text(4))};
                mine = ownedBy(s, owner, 2);
                oldValue = s.isNull(5) ? std::numeric_limits<std::int64_t>::min() : s.integer(5);
                reached = s.integer(6);
            }
        }
        if (existing) {
            Created out;
            if (!mine) {
                out.outcome = Created::Outcome::NameTaken;
                out.kept = false;
                return out;
            }
            if (*value > oldValue) {
                existing->fields[keep->field] = *value;
                reached = nextReached(c);
                Statement(c,
                          "UPDATE records SET data = ?1, rank_value = ?2, reached = ?3, updated_ms = ?4,"
                          " owner_user = COALESCE(owner_user, ?5) WHERE seq = ?6")
                    .bind(1, RecordCodec::encode(existing->fields))
                    .bind(2, static_cast<std::int64_t>(*value))
                    .bind(3, reached)
                    .bind(4, now)
                    .bindOptional(5, owner.userId)
                    .bind(6, seq)
                    .run();
                if (oldValue != std::numeric_limits<std::int64_t>::min()) addCounts(c, record.className, oldValue, -1);
                addCounts(c, record.className, *value, +1);
                out.outcome = Created::Outcome::Better;
                if (change) {
                    change->created = false;
                    change->stored = RankedRecord{*existing, reached};
                }
            } else {
                out.outcome = Created::Outcome::Unchanged;
                // Proven by its installation while logged in: the account takes the record along.
                if (!owner.userId.empty())
                    Statement(c, "UPDATE records SET owner_user = ?1 WHERE seq = ?2 AND owner_user IS NULL")
                        .bind(1, owner.userId)
                        .bind(2, seq)
                        .run();
            }
            const std::int64_t at = out.outcome == Created::Outcome::Better ? *value : oldValue;
            out.rank = rankAt(c, record.className, at, reached);
            out.total = countAll(c, record.className);
            out.stored = std::move(existing);
            return out;
        }
    }
    const std::int64_t reached = ranked ? nextReached(c) : 0;
    {
        Statement insert(c,
                         "INSERT INTO records(id, class, owner_installation, owner_user, data, created_ms, updated_ms, "
                         "rank_value, rank_name, reached) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9)");
        insert.bind(1, record.objectId)
            .bind(2, record.className)
            .bind(3, owner.installationId)
            .bindOptional(4, owner.userId)
            .bind(5, RecordCodec::encode(record.fields))
            .bind(6, now);
        if (ranked) {
            insert.bind(7, static_cast<std::int64_t>(*value)).bind(8, *name).bind(9, reached);
        } else {
            insert.bindNull(7).bindNull(8).bindNull(9);
        }
        insert.run();
    }
    Created created;
    if (keep && keep->newest) {
        Statement(c, kTrimOldest).bind(1, record.className).bind(2, static_cast<std::int64_t>(keep->limit)).run();
        return created;
    }
    if (!ranked) return created;
    addCounts(c, record.className, *value, +1);
    created.rank = rankAt(c, record.className, *value, reached);
    created.total = countAll(c, record.className);
    created.stored = record;
    if (change) change->stored = RankedRecord{record, reached};
    return created;
}

void SqliteStore::runBatch(const std::vector<PendingCreate*>& batch) {
    try {
        Lease c(*this);
        std::lock_guard lock(writeMutex_);
        Transaction tx(*c);
        std::vector<RankedChange> changes;
        for (auto* p : batch) {
            Statement(*c, "SAVEPOINT one_create").run();
            try {
                RankedChange change;
                const bool report = ranks(*p->keep) && reportsRanked();
                p->created = insertOne(*c, *p->record, *p->owner, *p->keep, report ? &change : nullptr);
                Statement(*c, "RELEASE one_create").run();
                if (report && change.stored) changes.push_back(std::move(change));
            } catch (const StoreError&) {
                // Only this record is lost; the others of the batch go on.
                p->error = std::current_exception();
                (*c).exec("ROLLBACK TO one_create");
                (*c).exec("RELEASE one_create");
            }
        }
        tx.commit();
        rankedCommitted(changes);
    } catch (...) {
        for (auto* p : batch)
            if (!p->error) p->error = std::current_exception();
    }
}

// The entry and the arguments it points to live in this call, so submit must not return before the
// batch holding them is finished. An error from the batch is thrown again here, in the caller's
// own thread.
Created SqliteStore::createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) {
    PendingCreate me{&record, &owner, &keep, false, {}, nullptr};
    creates_.submit(me, [this](const std::vector<PendingCreate*>& batch) { runBatch(batch); });
    if (me.error) std::rethrow_exception(me.error);
    return me.created;
}

Change SqliteStore::updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Transaction tx(*c);
    std::map<std::string, FieldValue> fields;
    bool hadValue = false;
    std::int64_t oldValue = 0;
    std::int64_t reached = 0;
    std::string oldName;
    {
        Statement s(*c, kSelectOwner);
        s.bind(1, record.className).bind(2, record.objectId);
        if (!s.step()) return Change::NotFound;
        if (!ownedBy(s, requester)) return Change::NotOwner;
        fields = RecordCodec::decode(s.text(2));
        hadValue = !s.isNull(4);
        oldValue = s.integer(4);
        reached = s.integer(5);
        oldName = s.text(6);
    }
    for (const auto& [k, v] : record.fields) fields[k] = v;
    const Record merged{record.className, record.objectId, fields};
    const auto value = ranks(keep) ? merged.getInt(keep->field) : std::nullopt;
    const std::string* name = ranks(keep) ? merged.getString(keep->nameField) : nullptr;
    const bool ranked = value && name;
    if (ranked && *name != oldName) {
        Statement taken(*c, "SELECT 1 FROM records WHERE class = ?1 AND rank_name = ?2");
        taken.bind(1, record.className).bind(2, *name);
        if (taken.step()) return Change::NameTaken;
    }
    const std::int64_t newValue = value.value_or(0);
    const bool moved = ranked && (!hadValue || oldValue != newValue);
    // A new value counts as reached now: of equal scores the one reached first stays ahead.
    if (moved) reached = nextReached(*c);
    Statement update(*c,
                     "UPDATE records SET data = ?1, updated_ms = ?2, rank_value = ?5, rank_name = ?6, reached = ?7,"
                     " owner_user = COALESCE(owner_user, ?8) WHERE class = ?3 AND id = ?4");
    update.bind(1, RecordCodec::encode(fields)).bind(2, nowMs()).bind(3, record.className).bind(4, record.objectId);
    if (ranked) {
        update.bind(5, newValue).bind(6, *name).bind(7, reached);
    } else {
        update.bindNull(5).bindNull(6).bindNull(7);
    }
    update.bindOptional(8, requester.userId);
    update.run();
    if (hadValue && (!ranked || moved)) addCounts(*c, record.className, oldValue, -1);
    if (moved) addCounts(*c, record.className, newValue, +1);
    tx.commit();
    if (ranks(keep) && reportsRanked()) {
        RankedChange change{record.className, false, std::nullopt, {}};
        if (ranked)
            change.stored = RankedRecord{merged, reached};
        else
            change.removed.push_back(record.objectId);
        rankedCommitted({change});
    }
    return Change::Done;
}

Change SqliteStore::deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                 const std::optional<KeepBest>& keep) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Transaction tx(*c);
    std::optional<std::int64_t> value;
    {
        Statement s(*c, kSelectOwner);
        s.bind(1, className).bind(2, objectId);
        if (!s.step()) return Change::NotFound;
        if (!ownedBy(s, requester)) return Change::NotOwner;
        if (!s.isNull(4)) value = s.integer(4);
    }
    Statement(*c, "DELETE FROM records WHERE class = ?1 AND id = ?2").bind(1, className).bind(2, objectId).run();
    if (value) addCounts(*c, className, *value, -1);
    tx.commit();
    if (ranks(keep) && reportsRanked()) rankedCommitted({RankedChange{className, false, std::nullopt, {objectId}}});
    return Change::Done;
}

std::optional<Record> SqliteStore::getRecord(const std::string& className, const std::string& objectId) {
    Lease c(*this);
    // The class has to match as well: an id that belongs to another class is not found.
    Statement s(*c, "SELECT data FROM records WHERE class = ?1 AND id = ?2");
    s.bind(1, className).bind(2, objectId);
    if (!s.step()) return std::nullopt;
    return Record{className, objectId, RecordCodec::decode(s.text(0))};
}

std::vector<Record> SqliteStore::find(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    std::vector<Record> out;
    if (rankedOrder(q)) {
        // The ranking's own order, from its index: the top 100 of a million reads a hundred rows.
        Statement s(*c, mineOf ? kTopMine : q.greaterThan ? kTopGt : kTop);
        s.bind(1, q.className).bind(2, static_cast<std::int64_t>(q.limit ? *q.limit : -1));
        if (q.greaterThan)
            s.bind(3, static_cast<std::int64_t>(q.greaterThan->value));
        else if (mineOf)
            s.bindNull(3);
        if (mineOf) s.bind(6, mineOf->installationId).bindOptional(7, mineOf->userId);
        while (s.step()) out.push_back(Record{q.className, s.text(0), RecordCodec::decode(s.text(1))});
        return out;
    }
    Statement s(*c, q.descending ? kFindDesc : kFindAsc);
    bindQueryWhere(s, q, mineOf);
    if (q.orderField.empty()) {
        s.bindNull(4);
    } else {
        s.bind(4, RecordCodec::sqlitePath(q.orderField));
    }
    s.bind(5, static_cast<std::int64_t>(q.limit ? *q.limit : -1));
    while (s.step()) out.push_back(Record{q.className, s.text(0), RecordCodec::decode(s.text(1))});
    return out;
}

std::int64_t SqliteStore::count(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    // A ranking class counts all, or those above a score, from its rank tree, not by a scan.
    if (!mineOf && FieldRules::rankingClass(q.className) &&
        (!q.greaterThan || q.greaterThan->field == FieldRules::kRankField))
        return q.greaterThan ? countAbove(*c, q.className, q.greaterThan->value) : countAll(*c, q.className);
    Statement s(*c, kCount);
    bindQueryWhere(s, q, mineOf);
    return s.step() ? s.integer(0) : 0;
}

std::vector<RankedRecord> SqliteStore::best(const std::string& className, const KeepBest&, int count) {
    Lease c(*this);
    Statement s(*c, kTop);
    s.bind(1, className).bind(2, static_cast<std::int64_t>(count));
    std::vector<RankedRecord> out;
    while (s.step())
        out.push_back(RankedRecord{Record{className, s.text(0), RecordCodec::decode(s.text(1))}, s.integer(2)});
    return out;
}

std::optional<RankOf> SqliteStore::rankOf(const std::string& className, const KeepBest& keep, const std::string& name) {
    Lease c(*this);
    Statement s(*c, kPlace.c_str());
    s.bind(1, className).bind(2, name);
    if (!s.step()) return std::nullopt;
    Record record{className, s.text(0), {}};
    record.set(keep.nameField, s.text(1));
    record.set(keep.field, static_cast<std::int32_t>(s.integer(2)));
    return RankOf{std::move(record), static_cast<int>(s.integer(3)), s.integer(4)};
}

void SqliteStore::adoptRecords(const std::string& installationId, const std::string& userId) {
    if (installationId.empty() || userId.empty()) return;
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Statement(*c, "UPDATE records SET owner_user = ?2 WHERE owner_installation = ?1 AND owner_user IS NULL")
        .bind(1, installationId)
        .bind(2, userId)
        .run();
}

}  // namespace platform::backend
