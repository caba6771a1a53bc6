/*
 * Keeps the backend's installations, users, sessions and records in PostgreSQL through libpq. A
 * method leases a pooled connection for its scope, sends parameterised SQL through PgResult or
 * run, and turns the text columns back into values; a failed statement surfaces as a StoreError.
 * Record creation goes through a batch that shares one transaction, while updates and deletes open
 * their own. For ranking classes a write must change the record, its ranked columns and the rank
 * tree's counts in one transaction under the class's advisory lock, because ranks and totals are
 * read from those counts. The constructor brings the tables to the current layout before the pool
 * gets its first connection.
 */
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

// Run as a whole at each start, so each statement must be harmless when its object already exists;
// a column added later comes as ALTER TABLE, since CREATE TABLE IF NOT EXISTS leaves an existing
// table as it is. Deleting a user deletes its sessions, but records carry no foreign key and
// outlive their owner's row. The seq column is the insertion order that trimming and the general
// queries rely on.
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
ALTER TABLE records ADD COLUMN IF NOT EXISTS rank_name TEXT;
ALTER TABLE records ADD COLUMN IF NOT EXISTS reached BIGINT;
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value BIGINT NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS records_reached;
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_ms);
CREATE INDEX IF NOT EXISTS installations_by_age ON installations(created_ms);
)";

// After the layout change (upgradeRanking): the ranked value and its ties' order, one record per
// ranking name, the records by installation (adopted at log-in, and the sweep of unused
// installations, which the older index of unclaimed records alone could not serve).
const char* kIndexes = R"(
CREATE INDEX IF NOT EXISTS records_ranked ON records(class, rank_value DESC NULLS LAST, reached);
CREATE UNIQUE INDEX IF NOT EXISTS records_by_name ON records(class, rank_name) INCLUDE (rank_value, reached, id)
  WHERE rank_name IS NOT NULL;
DROP INDEX IF EXISTS records_unclaimed;
CREATE INDEX IF NOT EXISTS records_by_owner ON records(owner_installation);
)";

// The layout of the ranking classes (see SqliteStore): 2 keeps every player's record, one per
// name, ranked by an index and counted in rank_nodes (pb::RankTree).
constexpr long kRankLayout = 2;

// userFrom reads these by position, and userBySession spells out the same list with a table alias:
// a change here must be made in all three. COALESCE turns a missing key into an empty string.
const char* kUserColumns = "id, name, password_hash, COALESCE(name_key, ''), failed_logins, locked_until_ms";

// $1 class, $2 filter field (or NULL), $3 filter value. CASE keeps the cast away from non-numbers.
// Then the owner's installation and user (NULL: any owner), as parameters `inst` and `user`.
#define BB_WHERE(inst, user)                                                                     \
    " WHERE class = $1::text AND ($2::text IS NULL OR CASE WHEN jsonb_typeof(data -> $2::text) " \
    "= 'number' THEN (data ->> $2::text)::numeric > $3::numeric ELSE false END) AND (" inst      \
    "::text IS NULL "                                                                            \
    "OR owner_installation = " inst "::text OR (" user "::text IS NOT NULL AND owner_user = " user "::text))"

// Parameters 1 to 3 are the filter, 4 the field to order by, 5 the limit and 6 and 7 the owner, in
// the order find() pushes them. A NULL order field makes each sort key NULL, so seq alone then
// decides; a NULL limit returns all rows.
const char* kFindDesc = "SELECT id, data::text FROM records" BB_WHERE(
    "$6", "$7") " ORDER BY data -> $4::text DESC NULLS LAST, seq ASC LIMIT $5::bigint";
// The direction cannot be a bound parameter, so each one needs its own statement. Records without
// the field come last here as well.
const char* kFindAsc = "SELECT id, data::text FROM records" BB_WHERE(
    "$6", "$7") " ORDER BY data -> $4::text ASC NULLS LAST, seq ASC LIMIT $5::bigint";
// Here the owner is $4 and $5, because a count has neither an order field nor a limit before it.
const char* kCount = "SELECT COUNT(*) FROM records" BB_WHERE("$4", "$5");
#undef BB_WHERE
// A class kept to its newest records: $1 class, $2 how many.
const char* kTrimOldest =
    "DELETE FROM records WHERE seq IN (SELECT seq FROM records WHERE class = $1::text "
    "ORDER BY seq DESC OFFSET $2::bigint)";
// Callers read by position: 0 and 1 the owner, 2 the data, 4 the ranked value, 5 its tie order, 6
// the ranked name. FOR UPDATE holds the row until the transaction ends, so the ownership just
// checked still stands when the write follows.
const char* kSelectOwner =
    "SELECT owner_installation, owner_user, data::text, seq, rank_value, reached, rank_name FROM records"
    " WHERE class = $1 AND id = $2 FOR UPDATE";
// The owner's columns start at 2 here, not at 0 as in kSelectOwner, hence the third argument that
// insertOne passes to ownedBy.
const char* kByName =
    "SELECT seq, id, owner_installation, owner_user, data::text, rank_value, reached FROM records"
    " WHERE class = $1::text AND rank_name = $2::text";
// A ranking class by its ranked value, from its index: $1 class, $2 how many (NULL: all), $3 the
// value to beat (Gt), $4 and $5 the owner (Mine; $3 may be NULL).
const char* kTop =
    "SELECT id, data::text, reached FROM records WHERE class = $1::text"
    " ORDER BY rank_value DESC NULLS LAST, reached LIMIT $2::bigint";
// A comparison with NULL is not true, so records without a ranked value drop out here, whereas
// kTop lists them last.
const char* kTopGt =
    "SELECT id, data::text, reached FROM records WHERE class = $1::text AND rank_value > $3::bigint"
    " ORDER BY rank_value DESC NULLS LAST, reached LIMIT $2::bigint";
// A NULL $3 lifts the lower bound, and a NULL $5 leaves only the installation to match: an owner
// who is not logged in gets no records through owner_user.
const char* kTopMine =
    "SELECT id, data::text, reached FROM records WHERE class = $1::text AND ($3::bigint IS NULL OR rank_value > "
    "$3::bigint) AND (owner_installation = $4::text OR ($5::text IS NOT NULL AND owner_user = $5::text))"
    " ORDER BY rank_value DESC NULLS LAST, reached LIMIT $2::bigint";
// Strictly less, so a record's own tie order does not count against itself in rankAt.
const char* kTiesBefore =
    "SELECT COUNT(*) FROM records WHERE class = $1::text AND rank_value = $2::bigint AND reached < $3::bigint";

// The rank tree's statements (pb::RankTree).
const std::string kCountsAdd = pb::RankTree::countsAddQuery(true);
// True asks for the PostgreSQL form, as in the other calls here. The text is held in a std::string
// for the whole run because callers pass c_str() on to libpq.
const std::string kCountsAbove = pb::RankTree::aboveQuery(true);
// Takes the class alone; countAll runs it.
const std::string kCountsTotal = pb::RankTree::totalQuery(true);
// Prepared in rankOf as bb_place_of; the columns it returns are read there by position.
const std::string kPlace = pb::RankTree::placeQuery(true);

using Param = std::optional<std::string>;

}  // namespace

// Owns one libpq connection. The set of prepared names describes the server's session, not this
// object, so it must be emptied when the connection is reset in place.
struct PostgresStore::Connection {
    PGconn* conn = nullptr;
    // The statements prepared on this connection (the hot reads: planned once, not per request).
    std::set<std::string> prepared;
    // libpq hands back an object even for a failed connect, and that too must go through PQfinish;
    // openConnection relies on this when it throws.
    ~Connection() {
        if (conn) PQfinish(conn);
    }
};

namespace {

// An idle connection hears nothing from its server but notices, so anything else waiting on it
// (the end of the stream, or the goodbye of a server that restarted) means it is broken; found
// so before anything is sent on it. One poll, no round trip.
bool stillOpen(PostgresStore::Connection& c) {
    // This is only what libpq last noticed; a server that went away while the connection was idle
    // still shows as CONNECTION_OK, hence the poll below.
    if (PQstatus(c.conn) != CONNECTION_OK) return false;
    // POLLRDHUP reports that the server closed its end, which POLLIN alone would not tell apart
    // from waiting data.
    pollfd p{PQsocket(c.conn), POLLIN | POLLRDHUP, 0};
    // A timeout of 0 returns at once; with nothing waiting the connection counts as open.
    if (poll(&p, 1, 0) <= 0) return true;
    if (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return false;
    // Something is waiting without a hang-up. Reading it lets libpq absorb a notice, and also lets
    // it discover the end of the stream, in which case the status is no longer CONNECTION_OK.
    return PQconsumeInput(c.conn) == 1 && PQstatus(c.conn) == CONNECTION_OK && PQisBusy(c.conn) == 0;
}

}  // namespace

namespace {

// Whether a statement may run once more on a new connection after its connection broke under
// it: one that cannot have changed anything whether or not it ran (a read, or the BEGIN of a
// transaction), outside a transaction (which ended with the connection).
bool rerunnable(PGconn* conn, const char* sql) {
    // Must be asked before the statement is sent: once the connection has broken, libpq reports
    // the state as unknown rather than idle.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    const std::string_view s(sql);
    // Works on the text itself, so a read must start with exactly "SELECT " to qualify. "SELECT 1"
    // may run again, "select 1" or one that starts with a line break may not, and neither may a
    // SELECT that locks rows.
    return s == "BEGIN" || (s.rfind("SELECT ", 0) == 0 && s.find(" FOR UPDATE") == std::string_view::npos);
}

// One query's result; throws StoreError with the server's message on failure. A read whose
// connection breaks under it (the database restarted since the connection was looked at) is
// run once more on a new connection in its place.
class PgResult {
public:
    // Values travel apart from the SQL text, as strings or NULL, and the server infers their
    // types; that is why many statements carry casts such as ::bigint. The result also comes back
    // as text.
    PgResult(PGconn* conn, const char* sql, const std::vector<Param>& params) {
        // These are pointers into params, which must therefore outlive both attempts.
        const auto values = valuesOf(params);
        auto exec = [&] {
            return PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr,
                                0);
        };
        const bool again = rerunnable(conn, sql);
        PGresult* result = exec();
        // At most one repeat. If the repeat fails too, or the reset did not work, check throws
        // what the last result says.
        if (again && madeAnew(conn, result)) result = exec();
        check(conn, result);
    }
    // The statement `sql`, prepared once per connection under `name`.
    PgResult(PostgresStore::Connection& c, const char* name, const char* sql, const std::vector<Param>& params) {
        const auto values = valuesOf(params);
        auto exec = [&] {
            return PQexecPrepared(c.conn, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
        };
        // Judged from the SQL text, since the statement's name tells nothing about whether it only
        // reads.
        const bool again = rerunnable(c.conn, sql);
        // Without an earlier preparation there is nothing to execute, and the null result leads
        // into the preparing branch below.
        PGresult* result = c.prepared.count(name) ? exec() : nullptr;
        // madeAnew has set result to null, so the next branch prepares the statement again on the
        // new session. The other names go as well, as the server forgot them all.
        if (result && again && madeAnew(c.conn, result)) c.prepared.clear();
        // Not prepared yet, or no longer (a connection made anew keeps no statements): prepare it.
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        // SQLSTATE 26000 means the server knows no statement of that name although the set lists
        // it, so the set is corrected by preparing anew.
        if (!result || (state && std::string(state) == "26000")) {
            PQclear(result);
            // check takes over the result of the preparation and throws if it failed; the name is
            // then not inserted and a later call tries again.
            check(c.conn, PQprepare(c.conn, name, sql, 0, nullptr));
            // The preparation's result sits in res_ and would leak when the final check overwrites
            // it.
            PQclear(res_);
            res_ = nullptr;
            c.prepared.insert(name);
            result = exec();
        }
        check(c.conn, result);
    }
    // An absent value becomes a null pointer, which libpq sends as SQL NULL; an empty string stays
    // an empty string.
    static std::vector<const char*> valuesOf(const std::vector<Param>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
        return values;
    }
    // When `result` failed because the connection broke, makes the connection anew in place and,
    // when that worked, clears `result` (null) and says so: the statement may then run once more.
    static bool madeAnew(PGconn* conn, PGresult*& result) {
        // A null result reads as a fatal error here, so a failed send gets past this test just as
        // an error result does. An ordinary SQL error on a live connection stops at the
        // connection's status and is not repeated.
        const auto status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || PQstatus(conn) != CONNECTION_BAD) return false;
        // Resets within the same PGconn, so pointers to it held by the lease stay valid, though
        // the session's settings and prepared statements are gone.
        PQreset(conn);
        // The failed result is left in place, so that the caller's check still has something to
        // report.
        if (PQstatus(conn) != CONNECTION_OK) return false;
        PQclear(result);
        result = nullptr;
        return true;
    }
    // Takes ownership of result. On failure it must clear it itself, because this runs inside
    // constructors and a constructor that throws gets no destructor call.
    void check(PGconn* conn, PGresult* result) {
        res_ = result;
        auto status = PQresultStatus(res_);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // The primary message only: DETAIL lines may quote stored values.
            const char* primary = res_ ? PQresultErrorField(res_, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
            // The text is copied into a string before PQclear frees the memory that primary points
            // to. Without a server message, as when the connection was lost, the connection's own
            // error is used.
            std::string message = primary ? primary : PQerrorMessage(conn);
            std::string state =
                res_ && PQresultErrorField(res_, PG_DIAG_SQLSTATE) ? PQresultErrorField(res_, PG_DIAG_SQLSTATE) : "";
            PQclear(res_);
            res_ = nullptr;
            // SQLSTATE 23505 is a violated unique constraint; as a subclass of StoreError it is
            // still caught where callers only handle StoreError.
            if (state == "23505") throw UniqueViolation("postgresql: " + message);
            throw StoreError("postgresql: " + message);
        }
    }
    ~PgResult() {
        if (res_) PQclear(res_);
    }
    // Copying would have both objects clear the same result.
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    int rows() const { return PQntuples(res_); }
    // A NULL column also reads as an empty string, so use isNull first where the two differ or
    // where the text is parsed as a number.
    std::string text(int row, int col) const { return PQgetvalue(res_, row, col); }
    bool isNull(int row, int col) const { return PQgetisnull(res_, row, col) != 0; }
    // The command tag's count as text: "3" gives 3, and a statement that has no count gives an
    // empty string and so 0.
    int affected() const { return std::atoi(PQcmdTuples(res_)); }

    class UniqueViolation : public StoreError {
    public:
        using StoreError::StoreError;
    };

private:
    PGresult* res_ = nullptr;
};

// For statements whose rows don't matter; failures still throw from PgResult's constructor.
void run(PGconn* c, const char* sql, const std::vector<Param>& params) {
    PgResult r(c, sql, params);
}

// Scope guard for a transaction: whatever leaves the scope before commit(), be it an early return
// or an exception, rolls back. Declare it after the Lease, so that it is destroyed first and the
// rollback goes out while the connection is still leased.
class PgTransaction {
public:
    explicit PgTransaction(PGconn* c) : c_(c) { run(c_, "BEGIN", {}); }
    ~PgTransaction() {
        // Uses PQexec rather than run, because a failure here must not throw out of a destructor,
        // least of all during unwinding.
        if (!done_) PQclear(PQexec(c_, "ROLLBACK"));
    }
    void commit() {
        run(c_, "COMMIT", {});
        // Set only once COMMIT has gone through; if run throws, the destructor still sends the
        // rollback.
        done_ = true;
    }

private:
    PGconn* c_;
    bool done_ = false;
};

// For columns and parameters where NULL means "none": an empty string would be compared or stored
// as a real value.
Param opt(const std::string& s) {
    return s.empty() ? Param{} : Param{s};
}

// Gives installation and user in that order. Without an owner both are NULL, which the queries
// take as any owner.
std::vector<Param> ownerParams(const Owner* mineOf) {
    if (!mineOf) return {std::nullopt, std::nullopt};
    return {Param{mineOf->installationId}, opt(mineOf->userId)};
}

// Fills $1 to $3. The two NULLs without a filter are needed to hold their places, as callers
// append their own parameters from $4 on.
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

// Needs a result with at least one row; callers test rows() before.
StoredUser userFrom(const PgResult& r) {
    return StoredUser{
        r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), std::stoi(r.text(0, 4)), std::stoll(r.text(0, 5))};
}

// Users stored before name keys existed get theirs, oldest first: of names that differ only by
// case or normalisation the oldest holds the key, the others keep their exact names only.
void fillNameKeys(PGconn* c) {
    // Created time decides who gets a contested key, and the id settles equal times, so the
    // outcome does not depend on the order in which rows are stored.
    PgResult missing(c, "SELECT id, name FROM users WHERE name_key IS NULL ORDER BY created_ms, id", {});
    for (int i = 0; i < missing.rows(); ++i) {
        const std::string key = pb::FieldRules::nameKey(missing.text(i, 1));
        // A name that yields no key keeps NULL, which the unique index allows for many users at
        // once. Such rows are looked at again at the next start.
        if (key.empty()) continue;
        // The test sees the keys given earlier in this loop: if two names share a key, the first
        // update takes it and the second changes no row instead of violating the index.
        run(c, "UPDATE users SET name_key = $1 WHERE id = $2 AND NOT EXISTS (SELECT 1 FROM users WHERE name_key = $1)",
            {key, missing.text(i, 0)});
    }
}

// `r`'s columns `first` and the next are owner_installation, owner_user.
bool ownedBy(const PgResult& r, const Owner& requester, int first = 0) {
    // The installation is enough on its own, whether or not the record also belongs to a user.
    if (r.text(0, first) == requester.installationId) return true;
    return !requester.userId.empty() && !r.isNull(0, first + 1) && r.text(0, first + 1) == requester.userId;
}

// Builds text such as ('A', 'B') for an IN clause. The names go in unescaped, so a class name must
// not contain a single quote, and an empty list would give "()", which SQL rejects.
std::string rankingClassList() {
    std::string list = "(";
    for (const std::string& cls : pb::FieldRules::rankingClasses()) {
        if (list.size() > 1) list += ", ";
        list += "'" + cls + "'";
    }
    return list + ")";
}

// True only for the one order that the records_ranked index provides; an ascending query or
// another field takes the general statement in find().
bool rankedOrder(const Query& q) {
    return pb::FieldRules::rankingClass(q.className) && q.orderField == pb::FieldRules::kRankField && q.descending;
}

// Adds delta to the value's counter at each depth. A value entering the ranking gives +1 and one
// leaving gives -1, in the transaction that writes the record, or the tree and the records drift
// apart.
void addCounts(PGconn* c, const std::string& cls, std::int64_t value, int delta) {
    std::vector<Param> params{cls, std::to_string(delta)};
    // Class and delta come first, then one bucket and digit pair per depth. Depth 0 uses 0, 0 for
    // all values, so there are 2 + 2 * (kDepths + 1) parameters, in the order the statement
    // expects.
    for (int d = 0; d <= pb::RankTree::kDepths; ++d) {
        params.push_back(std::to_string(d == 0 ? 0 : pb::RankTree::bucket(value, d - 1)));
        params.push_back(std::to_string(d == 0 ? 0 : pb::RankTree::digit(value, d)));
    }
    run(c, kCountsAdd.c_str(), params);
}

// Counts values strictly above, so equal ones are left for rankAt to place. Depth 0 is not asked
// for, since its pair is the same whatever the value.
std::int64_t countAbove(PGconn* c, const std::string& cls, std::int64_t value) {
    std::vector<Param> params{cls};
    for (int d = 1; d <= pb::RankTree::kDepths; ++d) {
        params.push_back(std::to_string(pb::RankTree::bucket(value, d - 1)));
        params.push_back(std::to_string(pb::RankTree::digit(value, d)));
    }
    PgResult r(c, kCountsAbove.c_str(), params);
    return r.rows() ? std::stoll(r.text(0, 0)) : 0;
}

// A class without counters gives no row or a zero, and both mean an empty ranking.
std::int64_t countAll(PGconn* c, const std::string& cls) {
    PgResult r(c, kCountsTotal.c_str(), {cls});
    return r.rows() ? std::stoll(r.text(0, 0)) : 0;
}

// Ranks start at 1. With 3 records above the value and 2 equal ones reached earlier, the result is
// 3 + 2 + 1 = 6. The record's own count does no harm, as neither part includes it.
int rankAt(PGconn* c, const std::string& cls, std::int64_t value, std::int64_t reached) {
    PgResult ties(c, kTiesBefore, {cls, std::to_string(value), std::to_string(reached)});
    const std::int64_t before = ties.rows() ? std::stoll(ties.text(0, 0)) : 0;
    return static_cast<int>(countAbove(c, cls, value) + before + 1);
}

// The tie order of a value reached now: after every value reached before, by any server.
std::int64_t nextReached(PGconn* c) {
    // A sequence does not go back on a rollback, so numbers may be skipped; only their order
    // matters.
    PgResult r(c, "SELECT nextval('records_reached')", {});
    return std::stoll(r.text(0, 0));
}

// See SqliteStore::upgradeRanking: the same change of layout, once, under the start-up lock.
std::vector<std::string> upgradeRanking(PGconn* c) {
    std::vector<std::string> notes;
    {
        PgResult layout(c, "SELECT value FROM meta WHERE key = 'rank_layout'", {});
        // A database with no such row, a new one included, goes through the whole change, which on
        // empty tables only sets the counters, the sequence and the layout number.
        if (layout.rows() && std::stol(layout.text(0, 0)) >= kRankLayout) return notes;
    }
    const std::string classes = rankingClassList();
    // All steps commit together with the new layout number, so a start that is interrupted leaves
    // the former layout and the next start begins again.
    PgTransaction tx(c);
    // Only whole numbers are taken: "120" or "-5" pass the pattern, while 12.5 would make the cast
    // fail and so keeps a NULL rank_value.
    run(c,
        ("UPDATE records SET rank_value = (data ->> 'Score')::bigint WHERE class IN " + classes +
         " AND rank_value IS NULL AND jsonb_typeof(data -> 'Score') = 'number' AND (data ->> 'Score') ~ '^-?[0-9]+$'")
            .c_str(),
        {});
    run(c,
        ("UPDATE records SET rank_name = data ->> 'Name' WHERE class IN " + classes +
         " AND rank_name IS NULL AND jsonb_typeof(data -> 'Name') = 'string'")
            .c_str(),
        {});
    // Older records have no tie order, so insertion order stands in for it: of equal scores the
    // record inserted first is ahead.
    run(c, ("UPDATE records SET reached = seq WHERE class IN " + classes + " AND reached IS NULL").c_str(), {});
    // Within a class and name the highest value stays, and the earliest of equals: of 50, 80 and
    // 80 the earlier 80 is kept. This must precede both the counting below and the unique index on
    // names in kIndexes, which duplicates would make fail.
    PgResult merged(c,
                    "DELETE FROM records WHERE seq IN (SELECT seq FROM (SELECT seq, ROW_NUMBER() OVER (PARTITION BY "
                    "class, rank_name ORDER BY rank_value DESC NULLS LAST, reached) AS place FROM records WHERE "
                    "rank_name IS NOT NULL) named WHERE place > 1)",
                    {});
    if (merged.affected() > 0)
        notes.push_back("storage: " + std::to_string(merged.affected()) +
                        " ranking records whose name another record of the class also had were merged into the "
                        "better one (one record per name from now on)");
    run(c, "DROP INDEX IF EXISTS records_by_rank", {});
    // Counts are built from what is left after the merge; built sooner they would include the
    // deleted records.
    for (const auto& sql : pb::RankTree::buildQueries(true, classes)) run(c, sql.c_str(), {});
    // With false the next nextval returns this very number. If the highest seq is 40, the first
    // new value gets 41 and sorts after all the copied ones; with no records the sequence starts
    // at 1.
    run(c, "SELECT setval('records_reached', (SELECT COALESCE(MAX(seq), 0) FROM records) + 1, false)", {});
    run(c,
        "INSERT INTO meta(key, value) VALUES('rank_layout', $1::bigint) ON CONFLICT (key) DO UPDATE SET value = "
        "$1::bigint",
        {std::to_string(kRankLayout)});
    tx.commit();
    return notes;
}

}  // namespace

// Ties a pooled connection to a scope: dereferencing gives the raw PGconn for plain statements,
// while connection() gives the whole entry, which the prepared statements need for its list of
// names.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& s) : lease_(s.pool_) {}
    PGconn* operator*() { return (*lease_).conn; }
    Connection& connection() { return *lease_; }

private:
    pb::ConnectionPool<Connection>::Lease lease_;
};

// Opens at least one connection, even for a count of 0, and throws StoreError when the database
// cannot be reached or prepared. The idle check costs a poll per lease and can be left out;
// without it PgResult's single repeat still covers plain reads.
PostgresStore::PostgresStore(const std::string& url, int connections, bool lookAtIdleConnections)
    : url_(url),
      // A broken connection is dropped, when it is given back or when it is leased after it broke
      // while idle; the next lease opens a fresh one.
      pool_([this] { return openConnection(); }, [](const Connection& c) { return PQstatus(c.conn) == CONNECTION_OK; },
            lookAtIdleConnections ? std::function<bool(Connection&)>(stillOpen) : nullptr) {
    auto first = openConnection();
    // Servers starting together must not race on CREATE TABLE IF NOT EXISTS.
    run(first->conn, "SELECT pg_advisory_lock(7215001)", {});
    // The lock belongs to the session and would outlast an error, so each way out of this block
    // has to release it.
    try {
        // Otherwise each IF NOT EXISTS that finds its object would raise a notice at each start.
        PQclear(PQexec(first->conn, "SET client_min_messages = warning"));
        // PQexec, because the text holds many statements and the parameterised call accepts only
        // one. The server runs them as one implicit transaction, so a failure leaves none of them
        // applied.
        PGresult* r = PQexec(first->conn, kSchema);
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string message = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw StoreError("postgresql: cannot create tables: " + message);
        // The order matters from here on: upgradeRanking fills this table, and the indexes that
        // follow need the columns it has filled and the names it has merged.
        run(first->conn, pb::RankTree::tableQuery(true).c_str(), {});
        for (auto& note : upgradeRanking(first->conn)) noteOnOpening(std::move(note));
        r = PQexec(first->conn, kIndexes);
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        message = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw StoreError("postgresql: cannot create indexes: " + message);
        fillNameKeys(first->conn);
    } catch (...) {
        // The unlock's own result is ignored, so that the caller sees the error that stopped the
        // set-up.
        PQclear(PQexec(first->conn, "SELECT pg_advisory_unlock(7215001)"));
        throw;
    }
    // Must come before the connection joins the pool: there it stays open, and the lock would keep
    // other servers from starting.
    run(first->conn, "SELECT pg_advisory_unlock(7215001)", {});
    pool_.add(std::move(first));
    // Starts at 1 because the first connection is already in: a count of 4 opens 3 more.
    for (int i = 1; i < connections; ++i) pool_.add(openConnection());
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresStore::Connection> PostgresStore::openConnection() {
    auto c = std::make_unique<Connection>();
    c->conn = PQconnectdb(url_.c_str());
    // The message is copied before the throw, as destroying c finishes the connection that owns
    // the text.
    if (PQstatus(c->conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(c->conn);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw StoreError("postgresql: cannot connect: " + message);
    }
    return c;
}

// An id or token hash that is already stored throws UniqueViolation rather than replacing the row.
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

// Returns false instead of throwing when the id, the name or the key is taken. The insert itself
// decides, so of two servers adding the same name at once only one gets true. An empty key is
// stored as NULL and collides with nothing.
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
    // Up to two users can match, one by exact name and one by key. True sorts above false in
    // descending order, so the exact name wins: if one user is "ANA" and "Ana" holds the shared
    // key, asking for "ANA" finds the former. An empty key becomes NULL and matches nobody.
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
    // Adding and reading back in one statement lets failures that arrive together each count and
    // each see a different total. An unknown user gives 0.
    PgResult r(*c, "UPDATE users SET failed_logins = failed_logins + 1 WHERE id = $1 RETURNING failed_logins",
               {userId});
    return r.rows() ? std::stoi(r.text(0, 0)) : 0;
}

void PostgresStore::lockLogIn(const std::string& userId, std::int64_t untilMs) {
    Lease c(*this);
    // A lock is only ever extended here: one until 5000 stays at 5000 when a call asks for 3000.
    run(*c, "UPDATE users SET locked_until_ms = GREATEST(locked_until_ms, $2::bigint) WHERE id = $1",
        {userId, std::to_string(untilMs)});
}

void PostgresStore::clearLoginFailures(const std::string& userId) {
    Lease c(*this);
    // Clears the lock together with the count, so the user can log in at once.
    run(*c, "UPDATE users SET failed_logins = 0, locked_until_ms = 0 WHERE id = $1", {userId});
}

// The user must exist, or the foreign key makes this throw. The expiry is a point in time, not a
// duration.
void PostgresStore::addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) {
    Lease c(*this);
    run(*c, "INSERT INTO sessions(token_hash, user_id, expires_ms) VALUES($1, $2, $3)",
        {tokenHash, userId, std::to_string(expiresAtMs)});
}

std::optional<StoredUser> PostgresStore::userBySession(const std::string& tokenHash, std::int64_t now) {
    Lease c(*this);
    // A session whose expiry equals now is already over, matching the <= in removeExpiredSessions.
    // The columns stand in kUserColumns' order, which userFrom depends on.
    PgResult r(*c,
               "SELECT u.id, u.name, u.password_hash, COALESCE(u.name_key, ''), u.failed_logins, u.locked_until_ms "
               "FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.token_hash = $1 AND s.expires_ms > $2",
               {tokenHash, std::to_string(now)});
    if (r.rows() == 0) return std::nullopt;
    return userFrom(r);
}

bool PostgresStore::removeSession(const std::string& tokenHash) {
    Lease c(*this);
    // False means there was no such session, which is not an error.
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
    // An installation stays as long as one record names it, however old it is, since that record's
    // owner is recognised by it. The lookup per installation uses records_by_owner.
    PgResult r(*c,
               "DELETE FROM installations WHERE created_ms < $1::bigint AND NOT EXISTS"
               " (SELECT 1 FROM records WHERE records.owner_installation = installations.id)",
               {std::to_string(createdBeforeMs)});
    return r.affected();
}

namespace {

// `change`, when given, gets what the insert did to a ranking class. See SqliteStore::insertOne.
pb::Created insertOne(PGconn* c, const Record& record, const Owner& owner, const std::optional<KeepBest>& keep,
                      RankedChange* change) {
    // Both stay empty unless `keep` describes a ranking. A ranking record lacking its score or its
    // name is still stored, but unranked: with NULL ranked columns, no count and no rank in the
    // answer.
    const auto value = pb::ranks(keep) ? record.getInt(keep->field) : std::nullopt;
    const std::string* name = pb::ranks(keep) ? record.getString(keep->nameField) : nullptr;
    const bool ranked = value && name;
    if (change) {
        change->className = record.className;
        change->created = true;
    }
    const auto now = std::to_string(nowMs());
    if (ranked) {
        // One record per name: a submission of a name the class holds goes to that record.
        PgResult s(c, kByName, {record.className, *name});
        if (s.rows()) {
            pb::Created out;
            // The name belongs to someone else: nothing has been written, and the caller learns it
            // from the outcome, not from an exception.
            if (!ownedBy(s, owner, 2)) {
                out.outcome = pb::Created::Outcome::NameTaken;
                out.kept = false;
                return out;
            }
            const std::string seq = s.text(0, 0);
            Record existing{record.className, s.text(0, 1), RecordCodec::decode(s.text(0, 4))};
            // A name can be held without a value, since the layout change fills the two columns
            // separately. Then there is no old count to take away.
            const bool hadValue = !s.isNull(0, 5);
            const std::int64_t oldValue = hadValue ? std::stoll(s.text(0, 5)) : 0;
            std::int64_t reached = std::stoll(s.text(0, 6));
            // Only a higher value replaces the stored one. With 50 held, 60 is Better, while 50
            // and 40 leave the record and its place among equals alone.
            if (!hadValue || *value > oldValue) {
                // Only the score moves over; the submission's other fields and its object id are
                // dropped, and the record keeps its own.
                existing.fields[keep->field] = *value;
                reached = nextReached(c);
                // COALESCE lets a logged-in owner claim a record that has no user yet, but never
                // replaces a user already set.
                run(c,
                    "UPDATE records SET data = $1::jsonb, rank_value = $2::bigint, reached = $3::bigint, updated_ms = "
                    "$4::bigint, owner_user = COALESCE(owner_user, $5::text) WHERE seq = $6::bigint",
                    {RecordCodec::encode(existing.fields), std::to_string(*value), std::to_string(reached), now,
                     opt(owner.userId), seq});
                // Going from 50 to 60 takes one from 50's counters and adds one to 60's, so the
                // total stays the same. Both must be done before rankAt, which reads these
                // counters.
                if (hadValue) addCounts(c, record.className, oldValue, -1);
                addCounts(c, record.className, *value, +1);
                out.outcome = pb::Created::Outcome::Better;
                if (change) {
                    change->created = false;
                    // Takes a copy, because existing is moved into the result further down.
                    change->stored = RankedRecord{existing, reached};
                }
            } else {
                out.outcome = pb::Created::Outcome::Unchanged;
                // Proven by its installation while logged in: the account takes the record along.
                if (!owner.userId.empty())
                    run(c, "UPDATE records SET owner_user = $1 WHERE seq = $2::bigint AND owner_user IS NULL",
                        {owner.userId, seq});
            }
            // The rank belongs to the value now stored, not to the one submitted: after an
            // unchanged 40 against 50 the answer is the place of 50.
            const std::int64_t at = out.outcome == pb::Created::Outcome::Better ? *value : oldValue;
            out.rank = rankAt(c, record.className, at, reached);
            out.total = countAll(c, record.className);
            out.stored = std::move(existing);
            return out;
        }
    }
    // The 0 is a placeholder only: for an unranked record the insert below writes NULL.
    const std::int64_t reached = ranked ? nextReached(c) : 0;
    // $6 is used twice, so a new record's created and updated times are equal.
    run(c,
        "INSERT INTO records(id, class, owner_installation, owner_user, data, created_ms, updated_ms, rank_value, "
        "rank_name, reached) VALUES($1, $2, $3, $4, $5::jsonb, $6, $6, $7::bigint, $8::text, $9::bigint)",
        {record.objectId, record.className, owner.installationId, opt(owner.userId), RecordCodec::encode(record.fields),
         now, ranked ? Param{std::to_string(*value)} : Param{}, ranked ? Param{*name} : Param{},
         ranked ? Param{std::to_string(reached)} : Param{}});
    pb::Created created;
    if (keep && keep->newest) {
        // Trimmed after the insert so that the new record counts: with a limit of 100 and 101
        // records, the one with the lowest seq goes. Records of such a class carry no rank, hence
        // the early return.
        run(c, kTrimOldest, {record.className, std::to_string(keep->limit)});
        return created;
    }
    if (!ranked) return created;
    // Counts before ranking: the total must include the new record, and rankAt leaves the record
    // itself out either way.
    addCounts(c, record.className, *value, +1);
    created.rank = rankAt(c, record.className, *value, reached);
    created.total = countAll(c, record.className);
    created.stored = record;
    if (change) change->stored = RankedRecord{record, reached};
    return created;
}

}  // namespace

void PostgresStore::runBatch(const std::vector<PendingCreate*>& batch) {
    // Runs all the batch's creations in one transaction, so they share one commit. Results and
    // errors go into each PendingCreate, and nothing is thrown to the caller.
    try {
        // The ranked classes' locks, taken in name order: servers sharing the database then never
        // wait on each other in a circle.
        std::set<std::string> ranked;
        // The set sorts the names and drops duplicates, so each class is locked once.
        for (auto* p : batch)
            if (pb::ranks(*p->keep)) ranked.insert(p->record->className);
        // Taken before a connection is leased: this server's ranked writers wait here without each
        // holding a connection while waiting for the database's lock.
        std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
        if (!ranked.empty()) inOrder.lock();
        Lease c(*this);
        PgTransaction tx(*c);
        // Ends with the transaction, so no unlock is needed. Two names with the same hash would
        // share a lock, which costs waiting but not correctness.
        for (const auto& cls : ranked) run(*c, "SELECT pg_advisory_xact_lock(hashtext($1))", {cls});
        std::vector<RankedChange> changes;
        for (auto* p : batch) {
            const bool report = pb::ranks(*p->keep) && reportsRanked();
            // In PostgreSQL a failed statement makes the rest of its transaction fail; going back
            // to a savepoint lifts that and undoes only this creation, its counts included.
            run(*c, "SAVEPOINT one_create", {});
            try {
                RankedChange change;
                p->created = insertOne(*c, *p->record, *p->owner, *p->keep, report ? &change : nullptr);
                run(*c, "RELEASE SAVEPOINT one_create", {});
                // stored is empty for a name taken or a score not beaten, so those are not
                // reported.
                if (report && change.stored) changes.push_back(std::move(change));
            } catch (const StoreError&) {
                // Only this record is lost; the others of the batch go on.
                p->error = std::current_exception();
                // Rolling back to a savepoint keeps it defined, so it is released as well before
                // the next creation sets its own.
                run(*c, "ROLLBACK TO SAVEPOINT one_create", {});
                run(*c, "RELEASE SAVEPOINT one_create", {});
            }
        }
        tx.commit();
        // Only after the commit, so that nothing is reported that could still be undone, and with
        // the mutex still held, so that this server's reports follow the order of its commits.
        rankedCommitted(changes);
    } catch (...) {
        // Reached when the batch as a whole fails, for instance at the commit. Creations that had
        // seemed to succeed get this error, while one that failed by itself keeps its own.
        for (auto* p : batch)
            if (!p->error) p->error = std::current_exception();
    }
}

pb::Created PostgresStore::createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) {
    // Holds pointers to the arguments and lives on this stack frame, so submit must not return
    // before the batch with it has run.
    PendingCreate me{&record, &owner, &keep, false, {}, nullptr};
    creates_.submit(me, [this](const std::vector<PendingCreate*>& batch) { runBatch(batch); });
    // Brings the error back to the thread that asked, with its original type, UniqueViolation
    // included.
    if (me.error) std::rethrow_exception(me.error);
    return me.created;
}

// Changes a record's given fields if the requester owns it. Unlike a creation, an update may lower
// a score; the early returns leave the scope before commit and so roll back.
Change PostgresStore::updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) {
    std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
    if (pb::ranks(keep)) inOrder.lock();
    Lease c(*this);
    PgTransaction tx(*c);
    // A ranking class's writes go one at a time, across servers: its names and counts stay exact.
    if (pb::ranks(keep)) run(*c, "SELECT pg_advisory_xact_lock(hashtext($1))", {record.className});
    PgResult r(*c, kSelectOwner, {record.className, record.objectId});
    if (r.rows() == 0) return Change::NotFound;
    if (!ownedBy(r, requester)) return Change::NotOwner;
    auto fields = RecordCodec::decode(r.text(0, 2));
    // A partial update: fields not mentioned keep their values, and none can be removed this way.
    for (const auto& [k, v] : record.fields) fields[k] = v;
    const Record merged{record.className, record.objectId, fields};
    // Read from the merged fields, so an update that sends only a new name still ranks with the
    // score already stored.
    const auto value = pb::ranks(keep) ? merged.getInt(keep->field) : std::nullopt;
    const std::string* name = pb::ranks(keep) ? merged.getString(keep->nameField) : nullptr;
    const bool ranked = value && name;
    const bool hadValue = !r.isNull(0, 4);
    const std::int64_t oldValue = hadValue ? std::stoll(r.text(0, 4)) : 0;
    std::int64_t reached = r.isNull(0, 5) ? 0 : std::stoll(r.text(0, 5));
    // Asked only when the name is new to this record; otherwise the query would find the record
    // itself and report its own name as taken.
    if (ranked && (r.isNull(0, 6) || *name != r.text(0, 6))) {
        PgResult taken(*c, "SELECT 1 FROM records WHERE class = $1 AND rank_name = $2", {record.className, *name});
        if (taken.rows()) return Change::NameTaken;
    }
    const std::int64_t newValue = value.value_or(0);
    // Any different value counts, up or down: 70 to 40 moves the record, while 70 to 70 leaves its
    // tie order as it was.
    const bool moved = ranked && (!hadValue || oldValue != newValue);
    // A new value counts as reached now: of equal scores the one reached first stays ahead.
    if (moved) reached = nextReached(*c);
    // A record that lost its score or name gets NULL in all three ranked columns, which also frees
    // its former name for others.
    run(*c,
        "UPDATE records SET data = $1::jsonb, updated_ms = $2, rank_value = $5::bigint, rank_name = $6::text, "
        "reached = $7::bigint, owner_user = COALESCE(owner_user, $8::text) WHERE class = $3 AND id = $4",
        {RecordCodec::encode(fields), std::to_string(nowMs()), record.className, record.objectId,
         ranked ? Param{std::to_string(newValue)} : Param{}, ranked ? Param{*name} : Param{},
         ranked ? Param{std::to_string(reached)} : Param{}, opt(requester.userId)});
    // From 70 to 40 takes one at 70 and adds one at 40; a first value only adds, a lost one only
    // takes away, and an unchanged one does neither.
    if (hadValue && (!ranked || moved)) addCounts(*c, record.className, oldValue, -1);
    if (moved) addCounts(*c, record.className, newValue, +1);
    tx.commit();
    // inOrder is still locked here, as in runBatch, so reports leave in commit order. A record
    // that is no longer ranked is reported as removed although it still exists.
    if (pb::ranks(keep) && reportsRanked()) {
        RankedChange change{record.className, false, std::nullopt, {}};
        if (ranked)
            change.stored = RankedRecord{merged, reached};
        else
            change.removed.push_back(record.objectId);
        rankedCommitted({change});
    }
    return Change::Done;
}

Change PostgresStore::deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                   const std::optional<KeepBest>& keep) {
    std::unique_lock<std::mutex> inOrder(rankedMutex_, std::defer_lock);
    if (pb::ranks(keep)) inOrder.lock();
    Lease c(*this);
    PgTransaction tx(*c);
    if (pb::ranks(keep)) run(*c, "SELECT pg_advisory_xact_lock(hashtext($1))", {className});
    // Also supplies the ranked value that is needed after the row is gone.
    PgResult r(*c, kSelectOwner, {className, objectId});
    if (r.rows() == 0) return Change::NotFound;
    if (!ownedBy(r, requester)) return Change::NotOwner;
    run(*c, "DELETE FROM records WHERE class = $1 AND id = $2", {className, objectId});
    // Only a record with a ranked value was ever counted, so only such a one is taken off.
    if (!r.isNull(0, 4)) addCounts(*c, className, std::stoll(r.text(0, 4)), -1);
    tx.commit();
    if (pb::ranks(keep) && reportsRanked()) rankedCommitted({RankedChange{className, false, std::nullopt, {objectId}}});
    return Change::Done;
}

// Needs no owner: the class and id are enough to read a record.
std::optional<Record> PostgresStore::getRecord(const std::string& className, const std::string& objectId) {
    Lease c(*this);
    PgResult r(*c, "SELECT data::text FROM records WHERE class = $1 AND id = $2", {className, objectId});
    if (r.rows() == 0) return std::nullopt;
    return Record{className, objectId, RecordCodec::decode(r.text(0, 0))};
}

std::vector<Record> PostgresStore::find(const Query& q, const pb::Owner* mineOf) {
    Lease c(*this);
    std::vector<Record> out;
    // The number of parameters must fit the statement chosen below: kTop takes 2, kTopGt 3 and
    // kTopMine 5. That is why an owner without a lower bound still pushes a NULL as the third.
    if (rankedOrder(q)) {
        // The ranking's own order, from its index: the top 100 of a million reads a hundred rows.
        std::vector<Param> params{q.className, q.limit ? Param{std::to_string(*q.limit)} : Param{}};
        if (q.greaterThan || mineOf)
            params.push_back(q.greaterThan ? Param{std::to_string(q.greaterThan->value)} : Param{});
        if (mineOf) {
            params.push_back(mineOf->installationId);
            params.push_back(opt(mineOf->userId));
        }
        // Each statement text has its own name, because the connection remembers only names: one
        // name for two texts would run whichever was prepared first.
        PgResult r(c.connection(),
                   mineOf          ? "bb_top_mine"
                   : q.greaterThan ? "bb_top_gt"
                                   : "bb_top",
                   mineOf          ? kTopMine
                   : q.greaterThan ? kTopGt
                                   : kTop,
                   params);
        out.reserve(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i)
            out.push_back(Record{q.className, r.text(i, 0), RecordCodec::decode(r.text(i, 1))});
        return out;
    }
    // The general path: whereParams gives $1 to $3, and the order field, the limit and the owner
    // follow as $4 to $7.
    auto params = whereParams(q);
    params.push_back(opt(q.orderField));
    params.push_back(q.limit ? Param{std::to_string(*q.limit)} : Param{});
    for (auto& p : ownerParams(mineOf)) params.push_back(std::move(p));
    PgResult r(*c, q.descending ? kFindDesc : kFindAsc, params);
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(Record{q.className, r.text(i, 0), RecordCodec::decode(r.text(i, 1))});
    return out;
}

// The rank tree counts per class without regard to owners, so a count of one owner's records has
// to look at the records themselves, as does one filtered by another field.
std::int64_t PostgresStore::count(const Query& q, const pb::Owner* mineOf) {
    Lease c(*this);
    // A ranking class counts all, or those above a score, from its rank tree, not by a scan.
    if (!mineOf && pb::FieldRules::rankingClass(q.className) &&
        (!q.greaterThan || q.greaterThan->field == pb::FieldRules::kRankField))
        return q.greaterThan ? countAbove(*c, q.className, q.greaterThan->value) : countAll(*c, q.className);
    auto params = whereParams(q);
    for (auto& p : ownerParams(mineOf)) params.push_back(std::move(p));
    PgResult r(*c, kCount, params);
    return r.rows() ? std::stoll(r.text(0, 0)) : 0;
}

std::vector<RankedRecord> PostgresStore::best(const std::string& className, const KeepBest&, int count) {
    Lease c(*this);
    // The ranking's order is built into kTop, so the KeepBest argument is not needed. Each record
    // comes with its tie order, so the caller can keep equal values in the same sequence.
    PgResult r(*c, kTop, {className, std::to_string(count)});
    std::vector<RankedRecord> out;
    out.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(
            RankedRecord{Record{className, r.text(i, 0), RecordCodec::decode(r.text(i, 1))}, std::stoll(r.text(i, 2))});
    return out;
}

std::optional<pb::RankOf> PostgresStore::rankOf(const std::string& className, const KeepBest& keep,
                                                const std::string& name) {
    Lease c(*this);
    // Finds the record by its ranked name and its place in one query, without loading the stored
    // data.
    PgResult r(c.connection(), "bb_place_of", kPlace.c_str(), {className, name});
    if (!r.rows()) return std::nullopt;
    // Rebuilt from the ranked columns, so it holds the id, the name and the score only, not the
    // record's other fields.
    Record record{className, r.text(0, 0), {}};
    record.set(keep.nameField, r.text(0, 1));
    record.set(keep.field, static_cast<std::int32_t>(std::stoll(r.text(0, 2))));
    return pb::RankOf{std::move(record), std::stoi(r.text(0, 3)), r.isNull(0, 4) ? 0 : std::stoll(r.text(0, 4))};
}

void PostgresStore::adoptRecords(const std::string& installationId, const std::string& userId) {
    // An empty user id would be written as an empty string, and the record would then no longer
    // count as unclaimed.
    if (installationId.empty() || userId.empty()) return;
    Lease c(*this);
    // Records that already belong to a user are left alone, so a second account logging in on the
    // same installation takes over none of the first one's.
    run(*c, "UPDATE records SET owner_user = $2 WHERE owner_installation = $1 AND owner_user IS NULL",
        {installationId, userId});
}

}  // namespace server
