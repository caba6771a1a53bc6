// The browser build's transport: the ranking server over HTTP, by fetch. There is no embedded
// backend in the browser: the game talks to the server that served its page (the app gives
// that server's address as the URL).
#include <stdexcept>

#include "platform/backend/HttpTransport.h"
#include "platform/backend/Transport.h"

namespace platform::backend {

std::unique_ptr<Transport> makeTransport(const std::string& serverUrl, const std::string&, long connectTimeoutMs,
                                         long totalTimeoutMs, std::shared_ptr<Cancel> cancel,
                                         const std::function<void(const std::string&)>&) {
    if (serverUrl.empty())
        throw std::runtime_error("the browser build has no ranking of its own; it needs a server (--backend URL)");
    return std::make_unique<HttpTransport>(serverUrl, connectTimeoutMs, totalTimeoutMs, std::move(cancel));
}

}  // namespace platform::backend
