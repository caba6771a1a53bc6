#include "server/PostgresStore.h"

#include <poll.h>

#include <optional>
#include <set>
#include <string_view>

#include <libpq-fe.h>

#include "platform/backend/FieldRules.h"
#include "platform/backend/RecordCodec.h"

namespace server {

using pb::Change;
using pb::KeepBest;
using pb::nowMs;
using pb::Owner;
using pb::Query;
using pb::RankedChange;
using pb::RankedRecord;
using pb::Record;
using pb::RecordCodec;
using pb::StoredUser;
using pb::StoreError;

namespace {

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS installations (
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
ALTER TABLE users ADD COLUMN IF NOT EXISTS name_key TEXT;
ALTER TABLE users ADD COLUMN IF NOT EXISTS failed_logins INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN IF NOT EXISTS locked_until_ms BIGINT NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX IF NOT EXISTS users_by_name_key ON users(name_key);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS records (
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  class TEXT NOT NULL,
  owner_installation TEXT NOT NULL,
  owner_user TEXT,
  data JSONB NOT NULL,
  created_ms BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  rank_value BIGINT
);
CREATE INDEX IF NOT EXISTS records_by_class ON records(class, seq);
ALTER TABLE records ADD COLUMN IF NOT EXISTS rank_value BIGINT;
CREATE INDEX IF NOT EXISTS records_by_rank ON records(class, rank_value DESC NULLS LAST, seq);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_ms);
CREATE INDEX IF NOT EXISTS installations_by_age ON installations(created_ms);
)";

const char* kUserColumns = "id, name, password_hash, COALESCE(name_key, ''), failed_logins, locked_until_ms";

// $1 class, $2 filter field (or NULL), $3 filter value. CASE keeps the cast away from non-numbers.
// Then the owner's installation and user (NULL: any owner), as parameters `inst` and `user`.
#define BB_WHERE(inst, user)                                                                     \
    " WHERE class = $1::text AND ($2::text IS NULL OR CASE WHEN jsonb_typeof(data -> $2::text) " \
    "= 'number' THEN (data ->> $2::text)::numeric > $3::numeric ELSE false END) AND (" inst      \
    "::text IS NULL "                                                                            \
    "OR owner_installation = " inst "::text OR (" user "::text IS NOT NULL AND owner_user = " user "::text))"

const char* kFindDesc = "SELECT id, data::text FROM records" BB_WHERE(
    "$6", "$7") " ORDER BY data -> $4::text DESC NULLS LAST, seq ASC LIMIT $5::bigint";
const char* kFindAsc = "SELECT id, data::text FROM records" BB_WHERE(
    "$6", "$7") " ORDER BY data -> $4::text ASC NULLS LAST, seq ASC LIMIT $5::bigint";
const char* kCount = "SELECT COUNT(*) FROM records" BB_WHERE("$4", "$5");
#undef BB_WHERE
const char* kTrim =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = $1::text "
    "ORDER BY rank_value DESC NULLS LAST, seq ASC OFFSET $2::bigint) RETURNING id";
// A class kept to its newest records: $1 class, $2 how many.
const char* kTrimOldest =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = $1::text "
    "ORDER BY seq DESC OFFSET $2::bigint)";
// How many records rank ahead of a kept one: $1 class, $2 its ranked value, $3 its seq.
const char* kAhead =
    "SELECT COUNT(*) FROM records WHERE class = $1::text AND (rank_value > $2::bigint OR "
    "(rank_value = $2::bigint AND seq < $3::bigint))";
const char* kSelectOwner =
    "SELECT owner_installation, owner_user, data::text, seq FROM records WHERE class = $1 AND id = $2 FOR UPDATE";
// Records stored without the ranked value (before the column existed) get it from their field,
// or the trim would rank them by age: $1 class, $2 field.
const char* kFillRank =
    "UPDATE records SET rank_value = (data ->> $2::text)::bigint WHERE class = $1::text"
    " AND rank_value IS NULL AND jsonb_typeof(data -> $2::text) = 'number'";
// The records at the cut of a full class: $1 class, $2 its limit less one.
const char* kCutLine =
    "SELECT rank_value FROM records WHERE class = $1::text"
    " ORDER BY rank_value DESC NULLS LAST, seq ASC LIMIT 2 OFFSET $2::bigint";
// $1 class, $2 ranked field, $3 how many: the order of a descending find.
const char* kBest =
    "SELECT id, data::text, seq FROM records WHERE class = $1::text"
    " ORDER BY data -> $2::text DESC NULLS LAST, seq ASC LIMIT $3::bigint";

using Param = std::optional<std::string>;

}  // namespace

struct PostgresStore::Connection {
    PGconn* conn = nullptr;
    ~Connection() {
        if (conn) PQfinish(conn);
    }
};

namespace {

// An idle connection hears nothing from its server but notices, so anything else waiting on it
// (the end of the stream, or the goodbye of a server that restarted) means it is broken; found
// so before anything is sent on it. One poll, no round trip.
bool stillOpen(PostgresStore::Connection& c) {
    if (PQstatus(c.conn) != CONNECTION_OK) return false;
    pollfd p{PQsocket(c.conn), POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) <= 0) return true;
    if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return false;
    return PQconsumeInput(c.conn) == 1 && PQstatus(c.conn) == CONNECTION_OK && PQisBusy(c.conn) == 0;
}

}  // namespace

namespace {

// Whether a statement may run once more on a new connection after its connection broke under
// it: one that cannot have changed anything whether or not it ran (a read, or the BEGIN of a
// transaction), outside a transaction (which ended with the connection).
bool rerunnable(PGconn* conn, const char* sql) {
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    const std::string_view s(sql);
    return s == "BEGIN" || (s.rfind("SELECT ", 0) == 0 && s.find(" FOR UPDATE") == std::string_view::npos);
}

// One query's result; throws StoreError with the server's message on failure. A read whose
// connection breaks under it (the database restarted since the connection was looked at) is
// run once more on a new connection in its place.
class PgResult {
public:
    PgResult(PGconn* conn, const char* sql, const std::vector<Param>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
        const bool again = rerunnable(conn, sql);
        res_ = PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        if (again && PQresultStatus(res_) != PGRES_TUPLES_OK && PQresultStatus(res_) != PGRES_COMMAND_OK &&
            PQstatus(conn) == CONNECTION_BAD) {
            PQreset(conn);
            if (PQstatus(conn) == CONNECTION_OK) {
                PQclear(res_);
                res_ = PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                    nullptr, 0);
            }
        }
        auto status = PQresultStatus(res_);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // The primary message only: DETAIL lines may quote stored values.
            const char* primary = res_ ? PQresultErrorField(res_, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
            std::string message = primary ? primary : PQerrorMessage(conn);
            std::string state =
                res_ && PQresultErrorField(res_, PG_DIAG_SQLSTATE) ? PQresultErrorField(res_, PG_DIAG_SQLSTATE) : "";
            PQclear(res_);
            res_ = nullptr;
            if (state == "23505") throw UniqueViolation("postgresql: " + message);
            throw StoreError("postgresql: " + message);
        }
    }
    ~PgResult() {
        if (res_) PQclear(res_);
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    int rows() const { return PQntuples(res_); }
    std::string text(int row, int col) const { return PQgetvalue(res_, row, col); }
    bool isNull(int row, int col) const { return PQgetisnull(res_, row, col) != 0; }
    int affected() const { return std::atoi(PQcmdTuples(res_)); }

    class UniqueViolation : public StoreError {
    public:
        using StoreError::StoreError;
    };

private:
    PGresult* res_ = nullptr;
};

void run(PGconn* c, const char* sql, const std::vector<Param>& params) {
    PgResult r(c, sql, params);
}

class PgTransaction {
public:
    explicit PgTransaction(PGconn* c) : c_(c) { run(c_, "BEGIN", {}); }
    ~PgTransaction() {
        if (!done_) PQclear(PQexec(c_, "ROLLBACK"));
    }
    void commit() {
        run(c_, "COMMIT", {});
        done_ = true;
    }

private:
    PGconn* c_;
    bool done_ = false;
};

Param opt(const std::string& s) {
    return s.empty() ? Param{} : Param{s};
}

std::vector<Param> ownerParams(const Owner* mineOf) {
    if (!mineOf) return {std::nullopt, std::nullopt};
    return {Param{mineOf->installationId}, opt(mineOf->userId)};
}

std::vector<Param> whereParams(const Query& q) {
    std::vector<Param> p{q.className};
    if (q.greaterThan) {
        p.push_back(q.greaterThan->field);
        p.push_back(std::to_string(q.greaterThan->value));
    } else {
        p.push_back(std::nullopt);
        p.push_back(std::nullopt);
    }
    return p;
}

StoredUser userFrom(const PgResult& r) {
    return StoredUser{
        r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), std::stoi(r.text(0, 4)), std::stoll(r.text(0, 5))};
}

// Users stored before name keys existed get theirs, oldest first: of names that differ only by
// case or normalisation the oldest holds the key, the others keep their exact names only.
void fillNameKeys(PGconn* c) {
    PgResult missing(c, "SELECT id, name FROM users WHERE name_key IS NULL ORDER BY created_ms, id", {});
    for (int i = 0; i < missing.rows(); ++i) {
        const std::string key = pb::FieldRules::nameKey(missing.text(i, 1));
        if (key.empty()) continue;
        run(c, "UPDATE users SET name_key = $1 WHERE id = $2 AND NOT EXISTS (SELECT 1 FROM users WHERE name_key = $1)",
            {key, missing.text(i, 0)});
    }
}

bool ownedBy(const PgResult& r, const Owner& requester) {
    if (r.text(0, 0) == requester.installationId) return true;
    return !requester.userId.empty() && !r.isNull(0, 1) && r.text(0, 1) == requester.userId;
}

}  // namespace

class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& s) : lease_(s.pool_) {}
    PGconn* operator*() { return (*lease_).conn; }

private:
    pb::ConnectionPool<Connection>::Lease lease_;
};

PostgresStore::PostgresStore(const std::string& url, int connections, bool lookAtIdleConnections)
    : url_(url),
      // A broken connection is dropped, when it is given back or when it is leased after it broke
      // while idle; the next lease opens a fresh one.
      pool_([this] { return openConnection(); }, [](const Connection& c) { return PQstatus(c.conn) == CONNECTION_OK; },
            lookAtIdleConnections ? std::function<bool(Connection&)>(stillOpen) : nullptr) {
    auto first = openConnection();
    // Servers starting together must not race on CREATE TABLE IF NOT EXISTS.
    run(first->conn, "SELECT pg_advisory_lock(7215001)", {});
    try {
        PQclear(PQexec(first->conn, "SET client_min_messages = warning"));
        PGresult* r = PQexec(first->conn, kSchema);
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string message = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw StoreError("postgresql: cannot create tables: " + message);
        fillNameKeys(first->conn);
    } catch (...) {
        PQclear(PQexec(first->conn, "SELECT pg_advisory_unlock(7215001)"));
        throw;
    }
    run(first->conn, "SELECT pg_advisory_unlock(7215001)", {});
    pool_.add(std::move(first));
    for (int i = 1; i < connections; ++i) pool_.add(openConnection());
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresStore::Connection> PostgresStore::openConnection() {
    auto c = std::make_unique<Connection>();
    c->conn = PQconnectdb(url_.c_str());
    if (PQstatus(c->conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(c->conn);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw StoreError("postgresql: cannot connect: " + message);
    }
    return c;
}

void PostgresStore::addInstallation(const std::string& id, const std::string& tokenHash) {
    Lease c(*this);
    run(*c, "INSERT INTO installations(id, token_hash, created_ms) VALUES($1, $2, $3)",
        {id, tokenHash, std::to_string(nowMs())});
}

std::optional<std::string> PostgresStore::installationByToken(const std::string& tokenHash) {
    Lease c(*this);
    PgResult r(*c, "SELECT id FROM installations WHERE token_hash = $1", {tokenHash});
    if (r.rows() == 0) return std::nullopt;
    return r.text(0, 0);
}

bool PostgresStore::addUser(const StoredUser& user) {
    Lease c(*this);
    // Any unique column: the name, or its key.
    PgResult r(*c,
               "INSERT INTO users(id, name, password_hash, created_ms, name_key) VALUES($1, $2, $3, $4, $5) "
               "ON CONFLICT DO NOTHING",
               {user.id, user.name, user.passwordHash, std::to_string(nowMs()), opt(user.nameKey)});
    return r.affected() == 1;
}

std::optional<StoredUser> PostgresStore::userByName(const std::string& name, const std::string& nameKey) {
    Lease c(*this);
    PgResult r(*c,
               (std::string("SELECT ") + kUserColumns +
                " FROM users WHERE name = $1 OR name_key = $2 ORDER BY name = $1 DESC LIMIT 1")
                   .c_str(),
               {name, opt(nameKey)});
    if (r.rows() == 0) return std::nullopt;
    return userFrom(r);
}

int PostgresStore::addLoginFailure(const std::string& userId) {
    Lease c(*this);
    PgResult r(*c, "UPDATE users SET failed_logins = failed_logins + 1 WHERE id = $1 RETURNING failed_logins",
               {userId});
    return r.rows() ? std::stoi(r.text(0, 0)) : 0;
}

void PostgresStore::lockLogIn(const std::string& userId, std::int64_t untilMs) {
    Lease c(*this);
    run(*c, "UPDATE users SET locked_until_ms = GREATEST(locked_until_ms, $2::bigint) WHERE id = $1",
        {userId, std::to_string(untilMs)});
}

void PostgresStore::clearLoginFailures(const std::string& userId) {
    Lease c(*this);
    run(*c, "UPDATE users SET failed_logins = 0, locked_until_ms = 0 WHERE id = $1", {userId});
}

void PostgresStore::addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) {
    Lease c(*this);
    run(*c, "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES($1, $2, $3)",
        {tokenHash, userId, std::to_string(expiresAtMs)});
}

std::optional<StoredUser> PostgresStore::userBySession(const std::string& tokenHash, std::int64_t now) {
    Lease c(*this);
    PgResult r(*c,
               "SELECT u.id, u.name, u.password_hash, COALESCE(u.name_key, ''), u.failed_logins, u.locked_until_ms "
               "FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.token_hash = $1 AND s.expires_ms > $2",
               {tokenHash, std::to_string(now)});
    if (r.rows() == 0) return std::nullopt;
    return userFrom(r);
}

bool PostgresStore::removeSession(const std::string& tokenHash) {
    Lease c(*this);
    PgResult r(*c, "DELETE FROM sessions WHERE token_hash = $1", {tokenHash});
    return r.affected() > 0;
}

int PostgresStore::removeSessionsOf(const std::string& userId) {
    Lease c(*this);
    PgResult r(*c, "DELETE FROM sessions WHERE user_id = $1", {userId});
    return r.affected();
}

void PostgresStore::removeExpiredSessions(std::int64_t now) {
    Lease c(*this);
    run(*c, "DELETE FROM sessions WHERE expires_ms <= $1", {std::to_string(now)});
}

int PostgresStore::removeUnusedInstallations(std::int64_t createdBeforeMs) {
    Lease c(*this);
    PgResult r(*c,
               "DELETE FROM installations WHERE created_ms < $1::bigint"
               " AND id NOT IN (SELECT owner_installation FROM records)",
               {std::to_string(createdBeforeMs)});
    return r.affected();
}

namespace {

// In a class that holds exactly its limit, a record that does not beat the last one would be
// trimmed by its own create (among equals the older stays): it is left out at once, which
// changes nothing that can be seen and writes nothing.
bool belowTheCut(PGconn* c, const Record& record, const KeepBest& keep) {
    const auto rank = record.getInt(keep.field);
    if (!rank || keep.limit <= 0) return false;
    PgResult cut(c, kCutLine, {record.className, std::to_string(keep.limit - 1)});
    return cut.rows() == 1 && !cut.isNull(0, 0) && *rank <= std::stoll(cut.text(0, 0));
}

// `fillRank`: first give the class's records stored without their ranked value that value (and
// only then look at the cut). `change`, when given, gets what the insert did to a kept-best class.
pb::Created insertOne(PGconn* c, const Record& record, const Owner& owner, const std::optional<KeepBest>& keep,
                      bool fillRank, RankedChange* change) {
    const bool ranked = pb::ranks(keep);
    if (change) {
        change->className = record.className;
        change->created = true;
    }
    if (ranked && fillRank) {
        run(c, kFillRank, {record.className, keep->field});
        if (belowTheCut(c, record, *keep)) return pb::Created{false, std::nullopt};
    }
    const auto rankField = ranked ? record.getInt(keep->field) : std::nullopt;
    const Param rankParam = rankField ? Param{std::to_string(rankField.value_or(0))} : Param{};
    const auto now = std::to_string(nowMs());
    PgResult inserted(
        c,
        "INSERT INTO records(id, class, owner_installation, owner_user, data, created_ms, updated_ms, rank_value) "
        "VALUES($1, $2, $3, $4, $5::jsonb, $6, $6, $7::bigint) RETURNING seq",
        {record.objectId, record.className, owner.installationId, opt(owner.userId), RecordCodec::encode(record.fields),
         now, rankParam});
    if (!keep) return pb::Created{};
    if (keep->newest) {
        run(c, kTrimOldest, {record.className, std::to_string(keep->limit)});
        return pb::Created{};
    }
    PgResult trim(c, kTrim, {record.className, std::to_string(keep->limit)});
    pb::Created created;
    std::vector<std::string> trimmed;
    for (int i = 0; i < trim.rows(); ++i) {
        trimmed.push_back(trim.text(i, 0));
        if (trimmed.back() == record.objectId) created.kept = false;
    }
    const std::string seq = inserted.text(0, 0);
    if (created.kept && rankParam) {
        PgResult ahead(c, kAhead, {record.className, *rankParam, seq});
        if (ahead.rows()) created.rank = std::stoi(ahead.text(0, 0)) + 1;
    }
    if (change) {
        if (created.kept) change->stored = RankedRecord{record, std::stoll(seq)};
        change->removed = std::move(trimmed);
    }
    return created;
}

}  // namespace

void PostgresStore::runBatch(const std::vector<PendingCreate*>& batch) {
    try {
        // The ranked classes' locks, taken in name order: servers sharing the database then never
        // wait on each other in a circle.
        std::set<std::string> ranked;
        for (auto* p : batch)
            if (pb::ranks(*p->keep)) ranked.insert(p->record->className);
        std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
        if (!ranked.empty()) inOrder.lock();
        Lease c(*this);
        PgTransaction tx(*c);
        for (const auto& cls : ranked) run(*c, "SELECT pg_advisory_xact_lock(hashtext($1))", {cls});
        std::vector<RankedChange> changes;
        std::set<std::string> filled;
        for (auto* p : batch) {
            const bool ranks = pb::ranks(*p->keep);
            const bool report = ranks && reportsRanked();
            const bool fill = ranks && !rankFilled_.count(p->record->className) && !filled.count(p->record->className);
            // Most creates of a busy ranking do not make the cut: one query, and no savepoint to undo.
            if (ranks && !fill && belowTheCut(*c, *p->record, **p->keep)) {
                p->created = pb::Created{false, std::nullopt};
                if (report) changes.push_back(RankedChange{p->record->className, true, std::nullopt, {}});
                continue;
            }
            run(*c, "SAVEPOINT one_create", {});
            try {
                RankedChange change;
                p->created = insertOne(*c, *p->record, *p->owner, *p->keep, fill, report ? &change : nullptr);
                run(*c, "RELEASE SAVEPOINT one_create", {});
                if (fill) filled.insert(p->record->className);
                if (report) changes.push_back(std::move(change));
            } catch (const StoreError&) {
                // Only this record is lost; the others of the batch go on.
                p->error = std::current_exception();
                run(*c, "ROLLBACK TO SAVEPOINT one_create", {});
                run(*c, "RELEASE SAVEPOINT one_create", {});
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

pb::Created PostgresStore::createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) {
    PendingCreate me{&record, &owner, &keep, false, {}, nullptr};
    creates_.submit(me, [this](const std::vector<PendingCreate*>& batch) { runBatch(batch); });
    if (me.error) std::rethrow_exception(me.error);
    return me.created;
}

Change PostgresStore::updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) {
    std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
    if (pb::ranks(keep)) inOrder.lock();
    Lease c(*this);
    PgTransaction tx(*c);
    PgResult r(*c, kSelectOwner, {record.className, record.objectId});
    if (r.rows() == 0) return Change::NotFound;
    if (!ownedBy(r, requester)) return Change::NotOwner;
    auto fields = RecordCodec::decode(r.text(0, 2));
    for (const auto& [k, v] : record.fields) fields[k] = v;
    const Record merged{record.className, record.objectId, fields};
    auto rank = pb::ranks(keep) ? merged.getInt(keep->field) : std::nullopt;
    run(*c,
        "UPDATE records SET data = $1::jsonb, updated_ms = $2, rank_value = $5::bigint WHERE class = $3 AND id = $4",
        {RecordCodec::encode(fields), std::to_string(nowMs()), record.className, record.objectId,
         rank ? Param{std::to_string(*rank)} : Param{}});
    tx.commit();
    if (pb::ranks(keep) && reportsRanked())
        rankedCommitted({RankedChange{record.className, false, RankedRecord{merged, std::stoll(r.text(0, 3))}, {}}});
    return Change::Done;
}

Change PostgresStore::deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                   const std::optional<KeepBest>& keep) {
    std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
    if (pb::ranks(keep)) inOrder.lock();
    Lease c(*this);
    PgTransaction tx(*c);
    PgResult r(*c, kSelectOwner, {className, objectId});
    if (r.rows() == 0) return Change::NotFound;
    if (!ownedBy(r, requester)) return Change::NotOwner;
    run(*c, "DELETE FROM records WHERE class = $1 AND id = $2", {className, objectId});
    tx.commit();
    if (pb::ranks(keep) && reportsRanked()) rankedCommitted({RankedChange{className, false, std::nullopt, {objectId}}});
    return Change::Done;
}

std::optional<Record> PostgresStore::getRecord(const std::string& className, const std::string& objectId) {
    Lease c(*this);
    PgResult r(*c, "SELECT data::text FROM records WHERE class = $1 AND id = $2", {className, objectId});
    if (r.rows() == 0) return std::nullopt;
    return Record{className, objectId, RecordCodec::decode(r.text(0, 0))};
}

std::vector<Record> PostgresStore::find(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    auto params = whereParams(q);
    params.push_back(opt(q.orderField));
    params.push_back(q.limit ? Param{std::to_string(*q.limit)} : Param{});
    for (auto& p : ownerParams(mineOf)) params.push_back(std::move(p));
    PgResult r(*c, q.descending ? kFindDesc : kFindAsc, params);
    std::vector<Record> out;
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(Record{q.className, r.text(i, 0), RecordCodec::decode(r.text(i, 1))});
    return out;
}

std::int64_t PostgresStore::count(const Query& q, const Owner* mineOf) {
    Lease c(*this);
    auto params = whereParams(q);
    for (auto& p : ownerParams(mineOf)) params.push_back(std::move(p));
    PgResult r(*c, kCount, params);
    return r.rows() ? std::stoll(r.text(0, 0)) : 0;
}

std::vector<RankedRecord> PostgresStore::best(const std::string& className, const KeepBest& keep, int count) {
    Lease c(*this);
    PgResult r(*c, kBest, {className, keep.field, std::to_string(count)});
    std::vector<RankedRecord> out;
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(
            RankedRecord{Record{className, r.text(i, 0), RecordCodec::decode(r.text(i, 1))}, std::stoll(r.text(i, 2))});
    return out;
}

}  // namespace server
