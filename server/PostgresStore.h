#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/ConnectionPool.h"
#include "platform/backend/GroupCommit.h"
#include "platform/backend/Store.h"

namespace server {

namespace pb = platform::backend;

// PostgreSQL store (libpq), so several stateless servers can share one database. Writes to a
// ranking class are serialised per class by a transaction-scoped advisory lock, so its one record
// per name and its rank counts hold across servers.
class PostgresStore : public pb::Store {
public:
    // `url`: a libpq connection URL ("postgresql://user@host:port/db" or with ?host=/socket/dir).
    // A connection that broke while it waited in the pool (the database restarted) is found and
    // replaced before it is used; a read whose connection breaks under it runs once more on a new
    // one. `lookAtIdleConnections` false leaves only the second (for its test).
    explicit PostgresStore(const std::string& url, int connections = 4, bool lookAtIdleConnections = true);
    ~PostgresStore() override;

    std::string engineName() const override { return "postgresql"; }
    void addInstallation(const std::string& id, const std::string& tokenHash) override;
    std::optional<std::string> installationByToken(const std::string& tokenHash) override;
    bool addUser(const pb::StoredUser& user) override;
    std::optional<pb::StoredUser> userByName(const std::string& name, const std::string& nameKey) override;
    int addLoginFailure(const std::string& userId) override;
    void lockLogIn(const std::string& userId, std::int64_t untilMs) override;
    void clearLoginFailures(const std::string& userId) override;
    void addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) override;
    std::optional<pb::StoredUser> userBySession(const std::string& tokenHash, std::int64_t nowMs) override;
    bool removeSession(const std::string& tokenHash) override;
    int removeSessionsOf(const std::string& userId) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    int removeUnusedInstallations(std::int64_t createdBeforeMs) override;
    pb::Created createRecord(const pb::Record& record, const pb::Owner& owner,
                             const std::optional<pb::KeepBest>& keep) override;
    pb::Change updateRecord(const pb::Record& record, const pb::Owner& requester,
                            const std::optional<pb::KeepBest>& keep) override;
    pb::Change deleteRecord(const std::string& className, const std::string& objectId, const pb::Owner& requester,
                            const std::optional<pb::KeepBest>& keep) override;
    std::optional<pb::Record> getRecord(const std::string& className, const std::string& objectId) override;
    std::vector<pb::Record> find(const pb::Query& query, const pb::Owner* mineOf = nullptr) override;
    std::int64_t count(const pb::Query& query, const pb::Owner* mineOf = nullptr) override;
    std::vector<pb::RankedRecord> best(const std::string& className, const pb::KeepBest& keep, int count) override;
    std::optional<pb::RankOf> rankOf(const std::string& className, const pb::KeepBest& keep,
                                     const std::string& name) override;
    void adoptRecords(const std::string& installationId, const std::string& userId) override;
    bool soleWriter() const override { return false; }

    struct Connection;

private:
    class Lease;
    struct PendingCreate {
        const pb::Record* record;
        const pb::Owner* owner;
        const std::optional<pb::KeepBest>* keep;
        bool done;
        pb::Created created;
        std::exception_ptr error;
    };
    std::unique_ptr<Connection> openConnection();
    void runBatch(const std::vector<PendingCreate*>& batch);

    // Creates that arrive while one is being written go together in the next transaction, each
    // in its own savepoint: one commit (one WAL flush) per batch.
    pb::GroupCommit<PendingCreate> creates_;

    std::string url_;
    pb::ConnectionPool<Connection> pool_;
    // Held by this server's writes to ranked classes from before their transaction until the
    // ranked listener has run, so it sees them in commit order (other servers' writes come in
    // through reads of the database).
    std::mutex rankedMutex_;
};

}  // namespace server
