#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ApiHandler.h"

namespace boost::asio {
class thread_pool;
}

namespace server {

struct HttpLimits {
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 16 * 1024;
    int idleSeconds = 30;  // a kept-alive connection that says nothing this long is closed
    // Behind a load balancer every peer is the balancer: then the client is the address it
    // appended last to X-Forwarded-For. Off by default, since any client can send that header.
    bool trustForwardedFor = false;
};

// HTTP/1.1 on Boost.Beast: one io_context and one SO_REUSEPORT acceptor per worker thread, so
// each core accepts and serves its own connections without sharing a queue.
class HttpServer {
public:
    using Logger = std::function<void(const std::string&)>;

    HttpServer(ApiHandler& handler, HttpLimits limits, Logger logger = {});
    ~HttpServer();

    // Binds (port 0 picks a free one) and starts `threads` workers. Throws std::runtime_error
    // with a clear message when the address cannot be bound.
    void start(const std::string& bindAddress, std::uint16_t port, int threads);
    std::uint16_t port() const { return port_; }
    // Stops accepting, lets requests in flight finish (up to a second), then joins the workers.
    void stop();

    struct Worker;
    // Where requests that hash a password run, and where writes wait for their commit, so that
    // neither holds up the reads of a worker's event loop (see ApiHandler::Route).
    boost::asio::thread_pool& passwordPool();
    boost::asio::thread_pool& writePool();

private:
    std::unique_ptr<boost::asio::thread_pool> passwordPool_;
    std::unique_ptr<boost::asio::thread_pool> writePool_;
    ApiHandler& handler_;
    HttpLimits limits_;
    Logger logger_;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
};

}  // namespace server
