#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/ApiPaths.h"
#include "platform/backend/Service.h"
#include "server/QueryCache.h"
#include "server/RankingBoard.h"
#include "server/RateLimiter.h"

namespace server {

struct ApiRequest {
    std::string_view method;
    std::string_view target;  // path and query, as sent
    std::string_view body;
    std::string installationToken;  // X-Installation-Token
    std::string sessionToken;       // X-Session-Token
    // The client as the per-address limits count it (TrustedProxies::limitKey: its IPv4 address,
    // or its IPv6 /64): the rate limits' key without a token.
    std::string peer;
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string allow;      // for 405
    int retryAfter = 0;     // seconds, for 429
    std::string errorCode;  // the error's code, when it is one
};

struct ApiLimits {
    double writeRate = 20;  // per installation (or address without one), per second
    double writeBurst = 40;
    double readRate = 200;  // per address
    double readBurst = 400;
    // How long a worker may reuse a read answer. The hot best-100 of the ranking classes is exact
    // on a store that is its database's only writer whatever this says; on a shared database it is
    // read again after this long, and with zero it is not kept at all.
    std::chrono::milliseconds cacheTtl{1000};
    // What each worker's read cache may hold, in bytes.
    std::size_t cacheBytes = QueryCache::kDefaultMaxBytes;
    // Failed authentications (unknown tokens, expired sessions, wrong passwords) per address: an
    // address past this is refused everything until it has waited.
    double authFailureRate = 1;
    double authFailureBurst = 10;
    // New installations per address (an IPv6 client by its /64): each is a row kept until it has
    // gone unused for a week, so an address may make a few at once and 30 an hour.
    double installationRate = 30.0 / 3600;
    double installationBurst = 10;
};

// The HTTP API over a Service (see docs/api.md). Safe to call from every worker thread; each
// thread passes its own QueryCache.
class ApiHandler {
public:
    // What a route's handler gets: the request, its query string, the pattern's captures (decoded,
    // in order) and the calling thread's cache.
    struct Call {
        const ApiRequest& request;
        std::string_view query;
        std::vector<std::string> args;
        QueryCache& cache;
        // The owner the installation token names, for writes to records: known before the
        // request is rate-limited by it.
        std::optional<platform::backend::Owner> owner;
    };
    // One row of the route table. Dispatch, the Allow header of a 405 and the choice of where the
    // server runs a request all read the same rows.
    struct Route {
        std::string_view method;   // a HEAD request is served by the GET row
        std::string_view pattern;  // "/api/v1/classes/{class}/{id}": literal segments and {captures}
        ApiResponse (ApiHandler::*handler)(const Call&);
        bool hashesPassword;  // tens of milliseconds of Argon2id: run on the password pool
        bool writes;          // waits for a database write (a group commit): run on the write pool
    };

    // The API's version, the segment after "/api" in its paths ("/api/v1/health"), the one the
    // game's client speaks. The same paths without it are answered as version 1, for the game
    // builds from before the version.
    static constexpr std::string_view kVersion = platform::backend::api::kVersion;

    ApiHandler(platform::backend::Service& service, const ApiLimits& limits);
    ApiResponse handle(const ApiRequest& request, QueryCache& cache);
    const ApiLimits& limits() const { return limits_; }

    static ApiResponse error(int status, const std::string& code, const std::string& message);
    static std::span<const Route> routes();
    // The row that serves `method` on `target` (path and query, as sent); null when there is none
    // (no such address, not with this method, or a path that cannot be decoded).
    static const Route* find(std::string_view method, std::string_view target);

private:
    ApiResponse route(const ApiRequest& request, QueryCache& cache, std::optional<platform::backend::Owner> owner);
    ApiResponse rankingPage(const Call& call);
    ApiResponse favicon(const Call& call);
    ApiResponse health(const Call& call);
    ApiResponse newInstallation(const Call& call);
    ApiResponse signUp(const Call& call);
    ApiResponse logIn(const Call& call);
    ApiResponse logOut(const Call& call);
    ApiResponse currentUser(const Call& call);
    ApiResponse queryRecords(const Call& call);
    ApiResponse createRecord(const Call& call);
    ApiResponse getRecord(const Call& call);
    ApiResponse updateRecord(const Call& call);
    ApiResponse deleteRecord(const Call& call);
    ApiResponse rankOf(const Call& call);
    ApiResponse openSession(const Call& call, bool newUser);
    // The top-N query of a ranking class from the board, or nothing when the board cannot answer it.
    std::optional<ApiResponse> fromBoard(const std::string& cls, const platform::backend::Query& q, QueryCache& cache);
    std::atomic<std::uint64_t>& generation(const std::string& className);

    platform::backend::Service& service_;
    ApiLimits limits_;
    RateLimiter writes_;
    RateLimiter reads_;
    RateLimiter authFailures_;
    RateLimiter installations_;
    std::array<std::atomic<std::uint64_t>, 8> generations_{};
    std::unique_ptr<RankingBoard> board_;  // null when reads must all go to a shared database
};

}  // namespace server
