#pragma once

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

// A class kept to its best `limit` records by the integer field `field` (descending; among equal
// values the older record stays). With `newest`, kept to its newest `limit` records instead
// (`field` unused): a class whose old records nobody needs.
struct KeepBest {
    std::string field;
    int limit = 100;
    bool newest = false;
};

// A rule that ranks (not one that only keeps the newest).
inline bool ranks(const std::optional<KeepBest>& keep) {
    return keep && !keep->newest;
}

// What a create did: whether the record is still stored (a ranking class trims one that does not
// make its best at once), and there its rank right after the create (1 = best).
struct Created {
    bool kept = true;
    std::optional<int> rank;
};

enum class Change { Done, NotFound, NotOwner };

// A record of a kept-best class with its place in creation order (among equal values the
// older record ranks first).
struct RankedRecord {
    Record record;
    std::int64_t seq = 0;
};

// What one committed write did to a kept-best class.
struct RankedChange {
    std::string className;
    bool created = false;                // a create (after which the class holds at most `limit`)
    std::optional<RankedRecord> stored;  // the created or changed record, when it is still stored
    std::vector<std::string> removed;    // ids deleted, or trimmed away by the create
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

    // Inserts the record (its objectId already chosen). With `keep`, trims the class in the same
    // transaction.
    virtual Created createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) = 0;
    // Sets the given fields of an existing record, keeping the others; owner only. `keep` is the
    // class's rule, as given to createRecord.
    virtual Change updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) = 0;
    virtual Change deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                                const std::optional<KeepBest>& keep) = 0;
    virtual std::optional<Record> getRecord(const std::string& className, const std::string& objectId) = 0;
    // Field names in queries reach the engine only as bound parameters. With `mineOf`, only the
    // records that owner may change (its installation's, or its user's).
    virtual std::vector<Record> find(const Query& query, const Owner* mineOf = nullptr) = 0;
    virtual std::int64_t count(const Query& query, const Owner* mineOf = nullptr) = 0;
    // The first `count` records of a kept-best class by `keep.field` (descending, then creation
    // order): the order of the trim and of a descending find.
    virtual std::vector<RankedRecord> best(const std::string& className, const KeepBest& keep, int count) = 0;

    // Whether this process is the only writer of the database, so that the changes it reports are
    // all there are (SQLite: one server per file). Otherwise other servers write too.
    virtual bool soleWriter() const { return true; }
    // Set or clear before and after the store is in use, never while it is.
    void setRankedListener(RankedListener listener) { rankedListener_ = std::move(listener); }

protected:
    bool reportsRanked() const { return static_cast<bool>(rankedListener_); }
    void rankedCommitted(const std::vector<RankedChange>& changes) {
        if (rankedListener_ && !changes.empty()) rankedListener_(changes);
    }

private:
    RankedListener rankedListener_;
};

}  // namespace platform::backend
