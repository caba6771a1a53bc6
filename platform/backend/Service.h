#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Query.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/backend/Store.h"

namespace platform::backend {

// What a Blast Batter ranking server calls itself in its health answer, so the game can tell
// it from any other server at an address.
inline constexpr std::string_view kServiceName = "blast-batter";

struct Installation {
    std::string id;
    std::string token;  // shown once; the store keeps only its hash
};

struct User {
    std::string id;
    std::string name;
};

struct Session {
    User user;
    std::string token;  // shown once; the store keeps only its hash
};

// The credentials a request carries. The installation token is needed to create or change
// records; the session token, when present, must be valid.
struct Caller {
    std::string installationToken;
    std::string sessionToken;
};

// The backend's rules on top of a Store: identities, accounts, field rules, ownership and the
// best-100 ranking classes. Used by the HTTP server and by the game's embedded mode alike.
// Thread-safe; every operation is synchronous.
class Service {
public:
    struct Limits {
        int defaultQueryLimit = 100;
        int maxQueryLimit = 1000;
        int rankingKeep = 100;
        int probeKeep = 100;  // TestClass, the connectivity probe: its newest records only
        std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
        // After this many failed log-ins in a row an account refuses log-ins for loginLockMs,
        // twice as long after each further failure, up to loginLockMaxMs.
        int loginFailuresBeforeLock = 5;
        std::int64_t loginLockMs = 30 * 1000;
        std::int64_t loginLockMaxMs = 15 * 60 * 1000;
        // An installation that holds no record this long after it was made is removed (the
        // device asks for a new one at its next write); looked for at most every ten minutes.
        std::int64_t unusedInstallationMs = 7LL * 24 * 3600 * 1000;
    };
    // Gets internal error texts (storage failures) for the operator's log. Never passed secrets.
    using Logger = std::function<void(const std::string&)>;
    // Milliseconds since the epoch: session lifetimes and log-in locks are measured by it.
    using Clock = std::function<std::int64_t()>;

    explicit Service(Store& store, Limits limits, Logger logger = {}, Clock clock = nowMs);
    explicit Service(Store& store) : Service(store, Limits{}) {}

    Result<Installation> createInstallation();
    Result<Record> createRecord(const Caller& caller, Record record);
    Result<Record> updateRecord(const Caller& caller, Record record);
    Status deleteRecord(const Caller& caller, const std::string& className, const std::string& objectId);
    // The same for a caller identified already (see identify).
    Result<Record> createRecord(const Owner& owner, Record record);
    Result<Record> updateRecord(const Owner& owner, Record record);
    Status deleteRecord(const Owner& owner, const std::string& className, const std::string& objectId);
    Result<Record> getRecord(const std::string& className, const std::string& objectId);
    // The place of the record named `name` (as given; compared in NFC) in a ranking class, and
    // how many records the class holds: `not_found` when it has none of that name.
    Result<RankOf> rankOf(const std::string& className, const std::string& name);
    Result<std::vector<Record>> find(Query query);
    Result<std::int64_t> count(Query query);
    // The same, for a query that may ask for the caller's own records (Query::mine).
    Result<std::vector<Record>> find(const Caller& caller, Query query);
    Result<std::int64_t> count(const Caller& caller, Query query);
    Result<std::vector<Record>> find(const Owner& owner, Query query);
    Result<std::int64_t> count(const Owner& owner, Query query);
    // A ranking class's kept records, best first, with their creation order; `extra` more than
    // the class keeps, to tell whether it holds more (a database filled before the rule).
    Result<std::vector<RankedRecord>> best(const std::string& className, int extra = 0);
    // The keep rule of a class: ranking classes keep their best `rankingKeep` by Score, the probe
    // class its newest `probeKeep`.
    std::optional<KeepBest> keepRule(const std::string& className) const;

    // With the token of the installation the user signs up or logs in on (optional; an unknown
    // one is ignored), the records that installation made without a user become the user's too.
    Result<Session> signUp(const std::string& userName, const std::string& password,
                           const std::string& installationToken = {});
    Result<Session> logIn(const std::string& userName, const std::string& password,
                          const std::string& installationToken = {});
    Status logOut(const std::string& sessionToken);
    // Ends every session of the session's user, on every device; how many there were.
    Result<int> logOutEverywhere(const std::string& sessionToken);
    Result<User> currentUser(const std::string& sessionToken);

    // Resolves the caller's tokens to an owner; fails when the installation token is missing or
    // unknown, or a given session token is not valid.
    Result<Owner> identify(const Caller& caller);

    Store& store() { return store_; }
    const Limits& limits() const { return limits_; }

private:
    template <typename T, typename F>
    Result<T> guarded(F&& body);
    Result<Session> openSession(const StoredUser& user, const std::string& installationToken);
    // Removes the installations past unusedInstallationMs that hold no record, when the last look
    // is ten minutes old. Never throws.
    void sweepUnusedInstallations();

    Store& store_;
    Limits limits_;
    Logger logger_;
    Clock clock_;
    std::string dummyHash_;  // verified against for unknown names, so timing does not tell them apart
    std::atomic<std::int64_t> lastSweep_{0};
};

}  // namespace platform::backend
