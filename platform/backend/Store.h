#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/Query.h"
#include "platform/backend/Record.h"

namespace platform::backend {

// Wall-clock milliseconds since the epoch: record times and session expiry.
std::int64_t nowMs();

// The storage engine failed (database unreachable, disk full, ...). Never carries secrets.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredUser {
    std::string id;
    std::string name;
    std::string passwordHash;  // Argon2id encoded string
    // FieldRules::nameKey(name): no two users share one. Empty for a user stored before keys
    // existed whose key another user already held (reached by its exact name only).
    std::string nameKey;
    int failedLogins = 0;            // since the last successful log-in
    std::int64_t lockedUntilMs = 0;  // log-ins refused until then
};

// Who creates or asks to change a record. userId is empty when no user is logged in.
struct Owner {
    std::string installationId;
    std::string userId;
};

// The rule of a class whose records are kept by a value. A ranking (`newest` false) keeps every
// record, one per ranking name: `field` is the integer field it ranks by (descending; among equal
// values the one that reached it first ranks first), and `limit` how many stand among its best
// (the "ranked" of a create, the hot list of the server). With `newest`, the class is kept to its
// newest `limit` records instead (`field` unused): a class whose old records nobody needs.
struct KeepBest {
    std::string field;
    int limit = 100;
    bool newest = false;
    // The text field that names a record of a ranking: no two records of the class share a value.
    std::string nameField = "Name";
};

// A rule that ranks (not one that only keeps the newest).
inline bool ranks(const std::optional<KeepBest>& keep) {
    return keep && !keep->newest;
}

// What a create did. In a ranking class a create of a name the class holds already is a
// submission to that record: it is the caller's (its installation's, or its logged-in user's)
// and then keeps the better score, or it is someone else's and nothing changes.
struct Created {
    enum class Outcome {
        New,        // a record was inserted
        Better,     // the caller's record of that name took the higher score
        Unchanged,  // the caller's record of that name already held this score or a higher one
        NameTaken,  // the name is another player's record: nothing was written
    };
    Outcome outcome = Outcome::New;
    bool kept = true;  // the record is stored (a class kept to its newest drops none it just made)
    // The record of the name as it stands now (a ranking class; for Better and Unchanged the
    // existing record, with its id), its place (1 = best) and how many records the class holds.
    std::optional<Record> stored;
    std::optional<int> rank;
    std::optional<std::int64_t> total;
};

// The counts that make a rank read cost the same at a hundred records as at millions: a ranking
// class's values as a tree of 4-bit digits of the 32-bit value (offset to unsigned, so the order
// holds), kept in the table rank_nodes. A row is one node: (class, depth, prefix) with s0 .. s15,
// s_k the records under its children k .. 15 (the row at depth 0 holds the class's total in s0).
// The records that score more than a value are, at each of the 8 depths, those under the children
// after the value's own digit: one column of one row each, so a place read looks up 8 rows (and
// the value's ties in the rank index) and never scans the class, and a write changes 9 rows.
struct RankTree {
    static constexpr int kDepths = 8;
    static constexpr int kBits = 4;
    // The node of `value` at `depth` (0 .. kDepths): the top 4 * depth bits of its key.
    static std::int64_t bucket(std::int64_t value, int depth);
    // The row that counts `value` at `depth` (1 .. kDepths) is its node at depth - 1, and the
    // column its digit at `depth`.
    static std::int64_t digit(std::int64_t value, int depth) { return bucket(value, depth) & 15; }

    // The engines' statements (SQLite with postgres false, PostgreSQL with true), in one place.
    // The table.
    static std::string tableQuery(bool postgres);
    // Fills the table from the records of `classes` (an SQL list) after a DELETE of it.
    static std::vector<std::string> buildQueries(bool postgres, const std::string& classes);
    // Adds the last change (+1 or -1) for one value: class, change, then per depth 0 .. kDepths
    // its row's prefix and its digit (0 and 0 at depth 0).
    static std::string countsAddQuery(bool postgres);
    // How many score more than a value: class, then per depth 1 .. kDepths the prefix and digit.
    static std::string aboveQuery(bool postgres);
    // How many records the class holds: class.
    static std::string totalQuery(bool postgres);
    // The record of a ranking name with its place: columns id, rank_name, rank_value, rank
    // (1 = best), total, all from indexes (a ranking record is exactly its name and its score).
    // Parameters: class, name. One statement, one snapshot: the place and the total agree, and a
    // networked database is asked once.
    static std::string placeQuery(bool postgres);
};

// One record's place in a ranking class.
struct RankOf {
    Record record;
    int rank = 0;  // 1 = best
    std::int64_t total = 0;
};

// NameTaken: a change of a ranking record's name to one another record of the class holds.
enum class Change { Done, NotFound, NotOwner, NameTaken };

// A record of a ranking class with its tie order: when it reached its value (among equal values
// the one that reached it first ranks first).
struct RankedRecord {
    Record record;
    std::int64_t reached = 0;
};

// What one committed write did to a kept-best class.
struct RankedChange {
    std::string className;
    bool created = false;                // a new record (not a change of one the class held)
    std::optional<RankedRecord> stored;  // the created or changed record, as it is now stored
    std::vector<std::string> removed;    // ids deleted
};

// Gets the changes of every committed write to a kept-best class, in commit order per class,
// before the write returns to its caller. Runs while the store holds its write lock: it must be
// quick, must not throw and must not call back into the store's writes.
using RankedListener = std::function<void(const std::vector<RankedChange>&)>;

// Persistent storage of installations, users, sessions and records. Every method is one atomic
// step and safe to call from many threads at once. Tokens arrive here only as hashes.
class Store {
public:
    virtual ~Store() = default;
    virtual std::string engineName() const = 0;

    virtual void addInstallation(const std::string& id, const std::string& tokenHash) = 0;
    virtual std::optional<std::string> installationByToken(const std::string& tokenHash) = 0;
    // Removes the installations made before `createdBeforeMs` that hold no record; how many.
    virtual int removeUnusedInstallations(std::int64_t createdBeforeMs) = 0;

    // False when the name or its key is taken.
    virtual bool addUser(const StoredUser& user) = 0;
    // The user of exactly this name, else the one holding its key.
    virtual std::optional<StoredUser> userByName(const std::string& name, const std::string& nameKey) = 0;
    // Counts a failed log-in of the user; the count since the last success.
    virtual int addLoginFailure(const std::string& userId) = 0;
    virtual void lockLogIn(const std::string& userId, std::int64_t untilMs) = 0;
    virtual void clearLoginFailures(const std::string& userId) = 0;
    virtual void addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) = 0;
    virtual std::optional<StoredUser> userBySession(const std::string& tokenHash, std::int64_t nowMs) = 0;
    virtual bool removeSession(const std::string& tokenHash) = 0;
    // Ends every session of the user; how many there were.
    virtual int removeSessionsOf(const std::string& userId) = 0;
    virtual void removeExpiredSessions(std::int64_t nowMs) = 0;

    // Inserts the record (its objectId already chosen). With a ranking `keep`, a record of a name
    // the class holds goes to that record instead (see Created); with a `newest` keep, the class
    // is trimmed in the same transaction.
    virtual Created createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) = 0;
    // Sets the given fields of an existing record, keeping the others; owner only. `keep` is the
    // class's rule, as given to createRecord. A changed ranked value counts as reached now.
    virtual Change updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) = 0;
    virtual Change deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                const std::optional<KeepBest>& keep) = 0;
    virtual std::optional<Record> getRecord(const std::string& className, const std::string& objectId) = 0;
    // Field names in queries reach the engine only as bound parameters. With `mineOf`, only the
    // records that owner may change (its installation's, or its user's).
    virtual std::vector<Record> find(const Query& query, const Owner* mineOf = nullptr) = 0;
    virtual std::int64_t count(const Query& query, const Owner* mineOf = nullptr) = 0;
    // The first `count` records of a ranking class by `keep.field` (descending, then the one that
    // reached its value first): the order of a descending find. Read from the class's rank index.
    virtual std::vector<RankedRecord> best(const std::string& className, const KeepBest& keep, int count) = 0;
    // The place of the record named `name` in a ranking class, and how many the class holds;
    // nothing when the class has no record of that name. Bounded work whatever the class's size.
    virtual std::optional<RankOf> rankOf(const std::string& className, const KeepBest& keep,
                                         const std::string& name) = 0;
    // Records that the installation made with no user logged in become the user's as well (the
    // user has just logged in on that installation): from then on the account takes them along.
    virtual void adoptRecords(const std::string& installationId, const std::string& userId) = 0;

    // What opening the database changed that its operator should hear of (files made private,
    // duplicated ranking names merged); the server logs them.
    const std::vector<std::string>& openingNotes() const { return openingNotes_; }

    // Whether this process is the only writer of the database, so that the changes it reports are
    // all there are (SQLite: one server per file). Otherwise other servers write too.
    virtual bool soleWriter() const { return true; }
    // Set or clear before and after the store is in use, never while it is.
    void setRankedListener(RankedListener listener) { rankedListener_ = std::move(listener); }

protected:
    void noteOnOpening(std::string line) { openingNotes_.push_back(std::move(line)); }
    bool reportsRanked() const { return static_cast<bool>(rankedListener_); }
    void rankedCommitted(const std::vector<RankedChange>& changes) {
        if (rankedListener_ && !changes.empty()) rankedListener_(changes);
    }

private:
    RankedListener rankedListener_;
    std::vector<std::string> openingNotes_;
};

}  // namespace platform::backend
