#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ApiHandler.h"
#include "server/ConnectionGate.h"
#include "server/TrustedProxies.h"

namespace boost::asio {
class thread_pool;
}

namespace server {

class StaticFiles;

struct HttpLimits {
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 16 * 1024;
    // A kept-alive connection that starts no request this long is closed.
    std::chrono::milliseconds idleTimeout{30000};
    // Once a request has begun, its headers must be in within this, and then its body within
    // the next: a client that trickles bytes cannot hold a connection for long.
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{10000};
    // An answer the client does not take in within this closes the connection; a file, sent a
    // piece at a time, gets this long for each piece.
    std::chrono::milliseconds writeTimeout{10000};
    // Open connections in total and per client address (0: no cap). A trusted proxy's own
    // connections count only in the total.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerAddress = 0;
    // Behind load balancers every peer is a balancer: the client is then the address they name in
    // X-Forwarded-For. Empty by default: the header is ignored, since any client can send it.
    TrustedProxies trustedProxies;
};

// HTTP/1.1 on Boost.Beast: one io_context and one SO_REUSEPORT acceptor per worker thread, so
// each core accepts and serves its own connections without sharing a queue.
class HttpServer {
public:
    using Logger = std::function<void(const std::string&)>;

    HttpServer(ApiHandler& handler, HttpLimits limits, Logger logger = {});
    ~HttpServer();

    // Serves the browser game's files at /play/ from `files` (kept by the caller, set before
    // start); without it /play/ is an address of the API like any other.
    void serveFiles(const StaticFiles* files) { files_ = files; }
    const StaticFiles* files() const { return files_; }

    // Binds (port 0 picks a free one) and starts `threads` workers. Throws std::runtime_error
    // with a clear message when the address cannot be bound.
    void start(const std::string& bindAddress, std::uint16_t port, int threads);
    std::uint16_t port() const { return port_; }
    // Stops accepting, lets requests in flight finish (up to a second), then joins the workers.
    void stop();
    // Connections open now.
    std::size_t openConnections() const { return gate_.open(); }
    // Accepts that failed for want of descriptors or memory, since the start.
    std::uint64_t acceptFailures() const { return acceptFailures_.load(); }

    struct Worker;
    // Where requests that hash a password run, and where writes wait for their commit, so that
    // neither holds up the reads of a worker's event loop (see ApiHandler::Route).
    boost::asio::thread_pool& passwordPool();
    boost::asio::thread_pool& writePool();

private:
    friend struct Worker;
    // At most one line per kind every ten seconds: a flood must not flood the log as well.
    void logSometimes(std::atomic<std::int64_t>& last, const std::string& line);

    std::unique_ptr<boost::asio::thread_pool> passwordPool_;
    std::unique_ptr<boost::asio::thread_pool> writePool_;
    ApiHandler& handler_;
    const StaticFiles* files_ = nullptr;
    HttpLimits limits_;
    Logger logger_;
    ConnectionGate gate_;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> lastRefusalLog_{0};
    std::atomic<std::int64_t> lastAcceptErrorLog_{0};
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<std::uint64_t> acceptFailures_{0};
};

}  // namespace server
