#include "platform/backend/SqliteStore.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <set>

#include <sqlite3.h>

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
  rank_value INTEGER
);
CREATE INDEX IF NOT EXISTS records_by_class ON records(class, seq);
)";

// Columns added since the first layout; a database made before gets them on open.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* definition;
};
const AddedColumn kAddedColumns[] = {
    {"records", "rank_value", "rank_value INTEGER"},
    {"users", "name_key", "name_key TEXT"},
    {"users", "failed_logins", "failed_logins INTEGER NOT NULL DEFAULT 0"},
    {"users", "locked_until_ms", "locked_until_ms INTEGER NOT NULL DEFAULT 0"},
};

// The kept field of ranked classes, copied out of the JSON so the trim walks an index; the user
// names' keys; the sessions by user (log-out everywhere) and by expiry (the sweep); the
// installations by age (the sweep of unused ones).
const char* kIndexes = R"(
CREATE INDEX IF NOT EXISTS installations_by_age ON installations(created_ms);
CREATE INDEX IF NOT EXISTS records_by_rank ON records(class, rank_value DESC, seq);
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
const char* kTrim =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = ?1 "
    "ORDER BY rank_value DESC, seq ASC LIMIT -1 OFFSET ?2) RETURNING id";
// A class kept to its newest records: ?1 class, ?2 how many.
const char* kTrimOldest =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = ?1 "
    "ORDER BY seq DESC LIMIT -1 OFFSET ?2)";
// How many records rank ahead of a kept one: ?1 class, ?2 its ranked value, ?3 its seq.
const char* kAhead =
    "SELECT COUNT(*) FROM records WHERE class = ?1 AND (rank_value > ?2 OR (rank_value = ?2 AND seq < ?3))";
// Records stored without the ranked value (before the column existed) get it from their field,
// or the trim would rank them by age: ?1 class, ?2 field path.
const char* kFillRank =
    "UPDATE records SET rank_value = json_extract(data, ?2) WHERE class = ?1"
    " AND rank_value IS NULL AND json_type(data, ?2) = 'integer'";
// The records at the cut of a full class: ?1 class, ?2 its limit less one.
const char* kCutLine =
    "SELECT rank_value FROM records WHERE class = ?1"
    " ORDER BY rank_value DESC, seq ASC LIMIT 2 OFFSET ?2";
// ?1 class, ?2 ranked field path, ?3 how many.
const char* kBest =
    "SELECT id, data, seq FROM records WHERE class = ?1"
    " ORDER BY json_extract(data, ?2) DESC NULLS LAST, seq ASC LIMIT ?3";
#undef BB_WHERE

}  // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        if (db) sqlite3_close(db);
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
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

class Statement {
public:
    Statement(Connection& c, const char* sql) : c_(c), stmt_(c.prepare(sql)) {}
    ~Statement() { sqlite3_reset(stmt_); }
    Statement& bind(int i, const std::string& v) {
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
    Statement& bindOptional(int i, const std::string& v) { return v.empty() ? bindNull(i) : bind(i, v); }
    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        c_.fail("step");
    }
    void run() {
        while (step()) {}
    }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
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
    explicit Transaction(Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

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

const char* kSelectOwner = "SELECT owner_installation, owner_user, data, seq FROM records WHERE class = ?1 AND id = ?2";

StoredUser userFrom(const Statement& s) {
    return StoredUser{s.text(0), s.text(1), s.text(2), s.text(3), static_cast<int>(s.integer(4)), s.integer(5)};
}

bool ownedBy(const Statement& row, const Owner& requester) {
    if (row.text(0) == requester.installationId) return true;
    return !requester.userId.empty() && !row.isNull(1) && row.text(1) == requester.userId;
}

}  // namespace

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
    auto first = openConnection();
    {
        std::lock_guard lock(writeMutex_);
        first->exec("PRAGMA journal_mode=WAL");
        first->exec(kSchema);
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
        first->exec(kIndexes);
        fillNameKeys(*first);
        // A damaged file shows itself here rather than in the middle of a request.
        Statement check(*first, "PRAGMA quick_check");
        if (!check.step() || check.text(0) != "ok") throw StoreError("sqlite: database file " + path + " is damaged");
    }
    pool_.add(std::move(first));
    for (int i = 1; i < connections; ++i) pool_.add(openConnection());
    if (path_ != ":memory:") checkpointer_ = std::thread([this] { checkpointLoop(); });
}

SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(stopMutex_);
            stop_ = true;
        }
        stopCv_.notify_all();
        checkpointer_.join();
    }
}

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
        if (stopCv_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; })) break;
    }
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
    if (missing.empty()) return;
    Transaction tx(c);
    for (const auto& [id, name] : missing) {
        const std::string key = FieldRules::nameKey(name);
        if (key.empty()) continue;
        Statement(
            c, "UPDATE users SET name_key = ?1 WHERE id = ?2 AND NOT EXISTS (SELECT 1 FROM users WHERE name_key = ?1)")
            .bind(1, key)
            .bind(2, id)
            .run();
    }
    tx.commit();
}

bool SqliteStore::addUser(const StoredUser& user) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Transaction tx(*c);
    {
        Statement exists(*c, "SELECT 1 FROM users WHERE name = ?1 OR (?2 <> '' AND name_key = ?2)");
        exists.bind(1, user.name).bind(2, user.nameKey);
        if (exists.step()) return false;
    }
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
    Statement s(*c, "UPDATE users SET failed_logins = failed_logins + 1 WHERE id = ?1 RETURNING failed_logins");
    s.bind(1, userId);
    const int count = s.step() ? static_cast<int>(s.integer(0)) : 0;
    s.run();
    return count;
}

void SqliteStore::lockLogIn(const std::string& userId, std::int64_t untilMs) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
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
    Statement(*c, "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES(?1, ?2, ?3)")
        .bind(1, tokenHash)
        .bind(2, userId)
        .bind(3, expiresAtMs)
        .run();
}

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
    // The owners of records are read once; the old installations come from their index.
    Statement s(
        *c, "DELETE FROM installations WHERE created_ms < ?1 AND id NOT IN (SELECT owner_installation FROM records)");
    s.bind(1, createdBeforeMs).run();
    return s.changes();
}

Created SqliteStore::insertOne(Connection& c, const Record& record, const Owner& owner,
                               const std::optional<KeepBest>& keep, bool fillRank, RankedChange* change) {
    const bool ranked = ranks(keep);
    if (change) {
        change->className = record.className;
        change->created = true;
    }
    if (ranked && fillRank)
        Statement(c, kFillRank).bind(1, record.className).bind(2, RecordCodec::sqlitePath(keep->field)).run();
    // In a class that holds exactly its limit, a record that does not beat the last one would be
    // trimmed by its own create (among equals the older stays): it is left out at once, which
    // changes nothing that can be seen and writes nothing.
    if (ranked && keep->limit > 0) {
        if (auto rank = record.getInt(keep->field)) {
            Statement cut(c, kCutLine);
            cut.bind(1, record.className).bind(2, static_cast<std::int64_t>(keep->limit - 1));
            std::optional<std::int64_t> last;
            int rows = 0;
            while (cut.step()) {
                if (rows++ == 0 && !cut.isNull(0)) last = cut.integer(0);
            }
            if (rows == 1 && last && *rank <= *last) return Created{false, std::nullopt};
        }
    }
    const auto now = nowMs();
    const auto rankField = ranked ? record.getInt(keep->field) : std::nullopt;
    const bool hasRank = rankField.has_value();
    const std::int64_t rankValue = rankField.value_or(0);
    {
        Statement insert(c,
                         "INSERT INTO records(id, class, owner_installation, owner_user, data, created_ms, updated_ms, "
                         "rank_value) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7)");
        insert.bind(1, record.objectId)
            .bind(2, record.className)
            .bind(3, owner.installationId)
            .bindOptional(4, owner.userId)
            .bind(5, RecordCodec::encode(record.fields))
            .bind(6, now);
        if (hasRank)
            insert.bind(7, rankValue);
        else
            insert.bindNull(7);
        insert.run();
    }
    if (!keep) return Created{};
    if (keep->newest) {
        Statement(c, kTrimOldest).bind(1, record.className).bind(2, static_cast<std::int64_t>(keep->limit)).run();
        return Created{};
    }
    const std::int64_t seq = sqlite3_last_insert_rowid(c.db);
    // The trim walks the class's index once and reports what it removed (nothing while the class
    // is not full): no separate count, and no look-up of whether the new record stayed.
    std::vector<std::string> trimmed;
    {
        Statement trim(c, kTrim);
        trim.bind(1, record.className).bind(2, static_cast<std::int64_t>(keep->limit));
        while (trim.step()) trimmed.push_back(trim.text(0));
    }
    Created created{std::find(trimmed.begin(), trimmed.end(), record.objectId) == trimmed.end(), std::nullopt};
    if (created.kept && hasRank) {
        // Its place: the records ahead of it, at most the class's limit, on the rank index.
        Statement ahead(c, kAhead);
        ahead.bind(1, record.className).bind(2, rankValue).bind(3, seq);
        if (ahead.step()) created.rank = static_cast<int>(ahead.integer(0)) + 1;
    }
    if (change) {
        if (created.kept) change->stored = RankedRecord{record, seq};
        change->removed = std::move(trimmed);
    }
    return created;
}

void SqliteStore::runBatch(const std::vector<PendingCreate*>& batch) {
    try {
        Lease c(*this);
        std::lock_guard lock(writeMutex_);
        Transaction tx(*c);
        std::vector<RankedChange> changes;
        std::set<std::string> filled;
        for (auto* p : batch) {
            Statement(*c, "SAVEPOINT one_create").run();
            try {
                RankedChange change;
                const bool report = ranks(*p->keep) && reportsRanked();
                const bool fill =
                    ranks(*p->keep) && !rankFilled_.count(p->record->className) && !filled.count(p->record->className);
                p->created = insertOne(*c, *p->record, *p->owner, *p->keep, fill, report ? &change : nullptr);
                Statement(*c, "RELEASE one_create").run();
                if (fill) filled.insert(p->record->className);
                if (report) changes.push_back(std::move(change));
            } catch (const StoreError&) {
                // Only this record is lost; the others of the batch go on.
                p->error = std::current_exception();
                (*c).exec("ROLLBACK TO one_create");
                (*c).exec("RELEASE one_create");
            }
        }
        tx.commit();
        rankFilled_.insert(filled.begin(), filled.end());
        rankedCommitted(changes);
    } catch (...) {
        for (auto* p : batch)
            if (!p->error) p->error = std::current_exception();
    }
}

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
    std::int64_t seq = 0;
    {
        Statement s(*c, kSelectOwner);
        s.bind(1, record.className).bind(2, record.objectId);
        if (!s.step()) return Change::NotFound;
        if (!ownedBy(s, requester)) return Change::NotOwner;
        fields = RecordCodec::decode(s.text(2));
        seq = s.integer(3);
    }
    for (const auto& [k, v] : record.fields) fields[k] = v;
    Statement update(*c, "UPDATE records SET data = ?1, updated_ms = ?2, rank_value = ?5 WHERE class = ?3 AND id = ?4");
    update.bind(1, RecordCodec::encode(fields)).bind(2, nowMs()).bind(3, record.className).bind(4, record.objectId);
    const Record merged{record.className, record.objectId, fields};
    auto rank = ranks(keep) ? merged.getInt(keep->field) : std::nullopt;
    if (rank)
        update.bind(5, static_cast<std::int64_t>(*rank));
    else
        update.bindNull(5);
    update.run();
    tx.commit();
    if (ranks(keep) && reportsRanked())
        rankedCommitted({RankedChange{record.className, false, RankedRecord{merged, seq}, {}}});
    return Change::Done;
}

Change SqliteStore::deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                 const std::optional<KeepBest>& keep) {
    Lease c(*this);
    std::lock_guard lock(writeMutex_);
    Transaction tx(*c);
    {
        Statement s(*c, kSelectOwner);
        s.bind(1, className).bind(2, objectId);
        if (!s.step()) return Change::NotFound;
        if (!ownedBy(s, requester)) return Change::NotOwner;
    }
    Statement(*c, "DELETE FROM records WHERE class = ?1 AND id = ?2").bind(1, className).bind(2, objectId).run();
    tx.commit();
    if (ranks(keep) && reportsRanked()) rankedCommitted({RankedChange{className, false, std::nullopt, {objectId}}});
    return Change::Done;
}

std::optional<Record> SqliteStore::getRecord(const std::string& className, const std::string& objectId) {
    Lease c(*this);
    Statement s(*c, "SELECT data FROM records WHERE class = ?1 AND id = ?2");
    s.bind(1, className).bind(2, objectId);
    if (!s.step()) return std::nullopt;
    return Record{className, objectId, RecordCodec::decode(s.text(0))};
}

std::vector<Record> SqliteStore::find(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    Statement s(*c, q.descending ? kFindDesc : kFindAsc);
    bindQueryWhere(s, q, mineOf);
    if (q.orderField.empty()) {
        s.bindNull(4);
    } else {
        s.bind(4, RecordCodec::sqlitePath(q.orderField));
    }
    s.bind(5, static_cast<std::int64_t>(q.limit ? *q.limit : -1));
    std::vector<Record> out;
    while (s.step()) out.push_back(Record{q.className, s.text(0), RecordCodec::decode(s.text(1))});
    return out;
}

std::int64_t SqliteStore::count(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    Statement s(*c, kCount);
    bindQueryWhere(s, q, mineOf);
    return s.step() ? s.integer(0) : 0;
}

std::vector<RankedRecord> SqliteStore::best(const std::string& className, const KeepBest& keep, int count) {
    Lease c(*this);
    Statement s(*c, kBest);
    s.bind(1, className).bind(2, RecordCodec::sqlitePath(keep.field)).bind(3, static_cast<std::int64_t>(count));
    std::vector<RankedRecord> out;
    while (s.step())
        out.push_back(RankedRecord{Record{className, s.text(0), RecordCodec::decode(s.text(1))}, s.integer(2)});
    return out;
}

}  // namespace platform::backend
