#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend/Service.h"
#include "server/QueryCache.h"
#include "server/RateLimiter.h"

namespace server {

struct ApiRequest {
  std::string_view method;
  std::string_view target;  // path and query, as sent
  std::string_view body;
  std::string installationToken;  // X-Installation-Token
  std::string sessionToken;       // X-Session-Token
  std::string peer;               // client address, the rate limit's key without a token
};

struct ApiResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::string allow;   // for 405
  int retryAfter = 0;  // seconds, for 429
};

struct ApiLimits {
  double writeRate = 20;  // per installation (or address without one), per second
  double writeBurst = 40;
  double readRate = 200;  // per address
  double readBurst = 400;
  std::chrono::milliseconds cacheTtl{1000};
};

// The HTTP API over a Service (see docs/api.md). Safe to call from every worker thread; each
// thread passes its own QueryCache.
class ApiHandler {
 public:
  ApiHandler(platform::backend::Service& service, const ApiLimits& limits);
  ApiResponse handle(const ApiRequest& request, QueryCache& cache);
  const ApiLimits& limits() const { return limits_; }

  static ApiResponse error(int status, const std::string& code, const std::string& message);
  // Sign-up and log-in hash a password (tens of milliseconds): the server runs them aside.
  static bool slow(std::string_view method, std::string_view target) {
    return method == "POST" && (target.rfind("/api/users", 0) == 0 || target.rfind("/api/login", 0) == 0);
  }

 private:
  ApiResponse route(const ApiRequest& request, QueryCache& cache);
  ApiResponse classQuery(const std::string& cls, std::string_view query, QueryCache& cache);
  ApiResponse rankingPage(std::string_view query, QueryCache& cache);
  std::atomic<std::uint64_t>& generation(const std::string& className);

  platform::backend::Service& service_;
  ApiLimits limits_;
  RateLimiter writes_;
  RateLimiter reads_;
  std::array<std::atomic<std::uint64_t>, 8> generations_{};
};

}  // namespace server
