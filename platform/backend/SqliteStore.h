#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/ConnectionPool.h"
#include "platform/backend/GroupCommit.h"
#include "platform/backend/Store.h"

namespace platform::backend {

// SQLite store in WAL mode: readers run in parallel on pooled connections; writers take one
// in-process lock (cheaper than SQLite's busy-wait back-off) and an immediate transaction. The
// ranked listener runs after the commit inside that lock, so it sees the writes in commit order.
// The database file and its -wal and -shm files are readable by their owner only.
class SqliteStore : public Store {
public:
    // Creates the file and its tables if needed. Throws StoreError (e.g. a damaged file).
    explicit SqliteStore(const std::string& path, int connections = 4);
    ~SqliteStore() override;

    std::string engineName() const override { return "sqlite"; }
    void addInstallation(const std::string& id, const std::string& tokenHash) override;
    std::optional<std::string> installationByToken(const std::string& tokenHash) override;
    bool addUser(const StoredUser& user) override;
    std::optional<StoredUser> userByName(const std::string& name, const std::string& nameKey) override;
    int addLoginFailure(const std::string& userId) override;
    void lockLogIn(const std::string& userId, std::int64_t untilMs) override;
    void clearLoginFailures(const std::string& userId) override;
    void addSession(const std::string& tokenHash, const std::string& userId, std::int64_t expiresAtMs) override;
    std::optional<StoredUser> userBySession(const std::string& tokenHash, std::int64_t nowMs) override;
    bool removeSession(const std::string& tokenHash) override;
    int removeSessionsOf(const std::string& userId) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    int removeUnusedInstallations(std::int64_t createdBeforeMs) override;
    Created createRecord(const Record& record, const Owner& owner, const std::optional<KeepBest>& keep) override;
    Change updateRecord(const Record& record, const Owner& requester, const std::optional<KeepBest>& keep) override;
    Change deleteRecord(const std::string& className, const std::string& objectId, const Owner& requester,
                        const std::optional<KeepBest>& keep) override;
    std::optional<Record> getRecord(const std::string& className, const std::string& objectId) override;
    std::vector<Record> find(const Query& query, const Owner* mineOf = nullptr) override;
    std::int64_t count(const Query& query, const Owner* mineOf = nullptr) override;
    std::vector<RankedRecord> best(const std::string& className, const KeepBest& keep, int count) override;
    std::optional<RankOf> rankOf(const std::string& className, const KeepBest& keep, const std::string& name) override;
    void adoptRecords(const std::string& installationId, const std::string& userId) override;

    struct Connection;

private:
    class Lease;
    struct PendingCreate {
        const Record* record;
        const Owner* owner;
        const std::optional<KeepBest>* keep;
        bool done;
        Created created;
        std::exception_ptr error;
    };
    std::unique_ptr<Connection> openConnection();
    void fillNameKeys(Connection& c);
    void upgradeRanking(Connection& c);
    // `change`, when given, gets what the insert did to a ranking class.
    Created insertOne(Connection& c, const Record& record, const Owner& owner, const std::optional<KeepBest>& keep,
                      RankedChange* change);
    void runBatch(const std::vector<PendingCreate*>& batch);

    // Creates that arrive while one is being written go together in the next transaction, each
    // in its own savepoint.
    GroupCommit<PendingCreate> creates_;

    std::string path_;
    ConnectionPool<Connection> pool_;
    std::mutex writeMutex_;

    // WAL checkpoints (and their fsync) run on this thread instead of inside a writer's commit.
    void checkpointLoop();
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stop_ = false;
};

}  // namespace platform::backend
