// The desktop's transports: the embedded backend (the server's store in-process) or a server
// over HTTP.
#include "platform/backend/EmbeddedTransport.h"
#include "platform/backend/HttpTransport.h"
#include "platform/backend/Transport.h"

namespace platform::backend {

std::unique_ptr<Transport> makeTransport(const std::string& serverUrl, const std::string& dataDir,
                                         long connectTimeoutMs, long totalTimeoutMs, std::shared_ptr<Cancel> cancel,
                                         const std::function<void(const std::string&)>& log) {
    if (serverUrl.empty()) return std::make_unique<EmbeddedTransport>(dataDir, log);
    return std::make_unique<HttpTransport>(serverUrl, connectTimeoutMs, totalTimeoutMs, std::move(cancel));
}

}  // namespace platform::backend
