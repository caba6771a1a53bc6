#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/Query.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/backend/Service.h"

namespace platform::backend {

// What a backend says it is (the server's GET /api/v1/health).
struct ServerInfo {
    std::string service;  // kServiceName for a Blast Batter ranking server
    std::string engine;   // its database: "sqlite", "postgresql"; "embedded" in-process
};

// How the client reaches a backend. Calls are synchronous and made only from the client's
// worker thread, one at a time.
class Transport {
public:
    virtual ~Transport() = default;
    virtual std::string name() const = 0;  // "embedded" or "http"
    // True when the backend answers at all.
    virtual bool probe() = 0;
    // What the backend is: an error "network" or "timeout" when it does not answer,
    // "unavailable" when it cannot serve now, "not_ranking_server" when what answers is
    // something else. The backend in-process is always this game's own.
    virtual Result<ServerInfo> health() { return ServerInfo{std::string(kServiceName), "embedded"}; }

    virtual Result<Installation> createInstallation() = 0;
    virtual Result<Record> createRecord(const Caller& caller, const Record& record) = 0;
    virtual Result<Record> updateRecord(const Caller& caller, const Record& record) = 0;
    virtual Status deleteRecord(const Caller& caller, const std::string& className, const std::string& objectId) = 0;
    virtual Result<Record> getRecord(const std::string& className, const std::string& objectId) = 0;
    // `caller` counts only for a query of the caller's own records (Query::mine).
    virtual Result<std::vector<Record>> find(const Caller& caller, const Query& query) = 0;
    virtual Result<std::int64_t> count(const Caller& caller, const Query& query) = 0;
    // The record named `name` of a ranking class, with its rank and the class's total
    // (Record::rank, Record::total); `not_found` when the class has none of that name.
    virtual Result<Record> rankOf(const std::string& className, const std::string& name) = 0;
    // A recorded play (its bytes only with `withData`): a verified one for anyone, a waiting one
    // for its owner (the caller's tokens, which may be empty).
    virtual Result<StoredPlay> getPlay(const Caller& caller, const std::string& playId, bool withData) = 0;
    // `installationToken` (may be empty): the installation the user signs up or logs in on, whose
    // records without a user become the user's.
    virtual Result<Session> signUp(const std::string& userName, const std::string& password,
                                   const std::string& installationToken) = 0;
    virtual Result<Session> logIn(const std::string& userName, const std::string& password,
                                  const std::string& installationToken) = 0;
    virtual Status logOut(const std::string& sessionToken) = 0;
    virtual Result<int> logOutEverywhere(const std::string& sessionToken) = 0;
    virtual Result<User> currentUser(const std::string& sessionToken) = 0;
};

}  // namespace platform::backend
