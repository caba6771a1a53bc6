#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Pending.h"
#include "platform/backend/Query.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/backend/Service.h"

namespace platform::backend {

class Cancel;

// What a backend says it is (the server's GET /api/v1/health).
struct ServerInfo {
    std::string service;  // kServiceName for a Blast Batter ranking server
    std::string engine;   // its database: "sqlite", "postgresql"; "embedded" in-process
};

// How the client reaches a backend. Calls are made only from the client's worker (its thread
// on the desktop, the main thread in the browser), one at a time. Each answer is Pending: the
// desktop's transports answer at once, the browser's when its fetch comes back (Pending.h).
// Arguments are taken by value: a call may outlive the caller's variables while it waits.
class Transport {
public:
    virtual ~Transport() = default;
    virtual std::string name() const = 0;  // "embedded" or "http"
    // True when the backend answers at all.
    virtual Pending<bool> probe() = 0;
    // What the backend is: an error "network" or "timeout" when it does not answer,
    // "unavailable" when it cannot serve now, "not_ranking_server" when what answers is
    // something else. The backend in-process is always this game's own.
    virtual Pending<Result<ServerInfo>> health() {
        return immediately(Result<ServerInfo>(ServerInfo{std::string(kServiceName), "embedded"}));
    }

    virtual Pending<Result<Installation>> createInstallation() = 0;
    virtual Pending<Result<Record>> createRecord(Caller caller, Record record) = 0;
    virtual Pending<Result<Record>> updateRecord(Caller caller, Record record) = 0;
    virtual Pending<Status> deleteRecord(Caller caller, std::string className, std::string objectId) = 0;
    virtual Pending<Result<Record>> getRecord(std::string className, std::string objectId) = 0;
    // `caller` counts only for a query of the caller's own records (Query::mine).
    virtual Pending<Result<std::vector<Record>>> find(Caller caller, Query query) = 0;
    virtual Pending<Result<std::int64_t>> count(Caller caller, Query query) = 0;
    // The record named `name` of a ranking class, with its rank and the class's total
    // (Record::rank, Record::total); `not_found` when the class has none of that name.
    virtual Pending<Result<Record>> rankOf(std::string className, std::string name) = 0;
    // A recorded play (its bytes only with `withData`): a verified one for anyone, a waiting one
    // for its owner (the caller's tokens, which may be empty).
    virtual Pending<Result<StoredPlay>> getPlay(Caller caller, std::string playId, bool withData) = 0;
    // `installationToken` (may be empty): the installation the user signs up or logs in on, whose
    // records without a user become the user's.
    virtual Pending<Result<Session>> signUp(std::string userName, std::string password,
                                            std::string installationToken) = 0;
    virtual Pending<Result<Session>> logIn(std::string userName, std::string password,
                                           std::string installationToken) = 0;
    virtual Pending<Status> logOut(std::string sessionToken) = 0;
    virtual Pending<Result<int>> logOutEverywhere(std::string sessionToken) = 0;
    virtual Pending<Result<User>> currentUser(std::string sessionToken) = 0;
};

// The transport for a client: the embedded backend in `dataDir` when `serverUrl` is empty (the
// desktop only), else the server at `serverUrl` over HTTP. Throws when it cannot be made.
// `cancel` ends an HTTP request in flight (Cancel.h).
std::unique_ptr<Transport> makeTransport(const std::string& serverUrl, const std::string& dataDir,
                                         long connectTimeoutMs, long totalTimeoutMs, std::shared_ptr<Cancel> cancel,
                                         const std::function<void(const std::string&)>& log);

}  // namespace platform::backend
