#pragma once
// One HTTP request and its answer, for the HTTP transport (HttpTransport.h), which builds the
// requests of the backend's API and reads their answers. How the bytes travel is the build's:
// libcurl on the desktop (HttpExchangeCurl.cpp), the browser's fetch in the browser build
// (HttpExchangeFetch.cpp).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Pending.h"
#include "platform/backend/Result.h"

namespace platform::backend {

struct HttpRequest {
    std::string method;  // "GET", "POST", "PUT", "DELETE"
    std::string url;
    std::optional<std::string> body;  // JSON text
    std::vector<std::pair<std::string, std::string>> headers;
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
};

struct HttpAnswer {
    // The request did not get an answer: "network" (no server there), "timeout" or
    // "bad_response" (something that is not HTTP, or far too large).
    std::optional<Error> failure;
    long status = 0;
    std::string body;
};

// No answer of the API comes near this (a thousand records of the longest names are below a
// megabyte): a larger one is refused before it takes the game's memory.
constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;

class Cancel;

class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    // A request ends at once with the error "cancelled" once `cancel` (of make) is cancelled.
    virtual Pending<HttpAnswer> send(HttpRequest request) = 0;
    // The build's way of sending; `cancel` ends the request in flight (Cancel.h).
    static std::unique_ptr<HttpExchange> make(std::shared_ptr<Cancel> cancel);
};

// The answer of a request that was cancelled.
Error cancelledError();

}  // namespace platform::backend
