#include "server/HttpServer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/StaticFiles.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using reuse_port = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

// One event loop with what belongs to it. Its connections refer back to it and their pending
// handlers live in io, so a worker must stay in place until its thread and the side pools have
// finished.
struct HttpServer::Worker {
    Worker(HttpServer& s, std::chrono::milliseconds ttl, std::size_t cacheBytes)
        : server(s), acceptor(io), backoff(io), cache(ttl, cacheBytes) {}
    HttpServer& server;
    asio::io_context io{1};
    tcp::acceptor acceptor;
    asio::steady_timer backoff;  // waits out a lack of descriptors before accepting again
    std::chrono::milliseconds delay{0};
    QueryCache cache;
    void accept();
    void admit(tcp::socket socket);
};

namespace {

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The descriptor table or the kernel's buffers are full: accepting again at once would only fail again.
bool outOfResources(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
           ec.value() == ENFILE;
}

// The body of an answer under /play: the file itself, read a piece at a time as the socket takes
// it (from the page cache, in practice), so that a download holds one piece in memory and never
// the whole file; or a short page of our own.
struct StaticBody {
    struct value_type {
        std::string text;
        OpenFile file;
    };
    static std::uint64_t size(const value_type& v) { return v.file ? v.file.size() : v.text.size(); }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;
        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}
        void init(beast::error_code& ec) { ec = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
            ec = {};
            if (!body_.file) {
                if (sent_ || body_.text.empty()) return boost::none;
                sent_ = true;
                return {{asio::buffer(body_.text), false}};
            }
            const std::uint64_t left = body_.file.size() - offset_;
            if (left == 0) return boost::none;
            if (!piece_) piece_ = std::make_unique<char[]>(kPiece);
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
            ssize_t n = 0;
            do {
                n = ::pread(body_.file.fd(), piece_.get(), want, static_cast<off_t>(offset_));
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                // Shorter than when it was opened (written over in place): the promised length
                // cannot be kept, so the connection ends and the browser sees a broken download.
                ec = beast::error_code(n < 0 ? errno : EIO, boost::system::system_category());
                return boost::none;
            }
            offset_ += static_cast<std::uint64_t>(n);
            return {{asio::const_buffer(piece_.get(), static_cast<std::size_t>(n)), offset_ < body_.file.size()}};
        }

    private:
        static constexpr std::size_t kPiece = 64 * 1024;
        const value_type& body_;
        std::unique_ptr<char[]> piece_;
        std::uint64_t offset_ = 0;
        bool sent_ = false;
    };
};

// RFC 9112 6.3: a request whose body length cannot be told for sure is refused and its connection
// closed, or the body would be read as the next request. That is any Transfer-Encoding but
// chunked alone (gzip, identity, "chunked, gzip", a repeated header), and a Transfer-Encoding
// together with a Content-Length. Nothing when the request is sound; else why not.
std::optional<std::string> undelimitedBody(const http::request_parser<http::string_body>::value_type& req) {
    auto [it, end] = req.equal_range(http::field::transfer_encoding);
    if (it == end) return std::nullopt;
    int codings = 0;
    bool chunkedOnly = true;
    for (; it != end; ++it) {
        for (auto part : http::token_list(it->value())) {
            ++codings;
            if (!beast::iequals(part, "chunked")) chunkedOnly = false;
        }
    }
    if (!chunkedOnly || codings != 1)
        return "The request has a Transfer-Encoding other than chunked, so its body cannot be read.";
    if (req.count(http::field::content_length) > 0)
        return "The request has both a Transfer-Encoding and a Content-Length.";
    return std::nullopt;
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const asio::ip::address& peer, ConnectionGate::Ticket ticket,
               HttpServer::Worker& worker, const HttpLimits& limits, ApiHandler& handler, std::atomic<bool>& stopping)
        : stream_(std::move(socket)),
          ticket_(std::move(ticket)),
          worker_(worker),
          limits_(limits),
          handler_(handler),
          stopping_(stopping),
          peerAddress_(peer),
          peer_(TrustedProxies::limitKey(peer)) {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    // Serves the connection's requests. The idle time runs until a request's first bytes; from then
    // on its headers and its body each have their own, shorter, time.
    void start() {
        // The gate may close this connection while it waits for a request, to make room for
        // another address's (see ConnectionGate): through this connection's own loop.
        ticket_.closeToMakeRoom([weak = weak_from_this(), ex = stream_.get_executor()] {
            asio::post(ex, [weak] {
                if (auto self = weak.lock()) self->displaced();
            });
        });
        read();
    }

private:
    void read() {
        serving_ = false;
        ticket_.serving(false);
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
        parser_->body_limit(limits_.maxBodyBytes);
        if (buffer_.size() > 0) return readHeader();  // pipelined: the next request is here already
        stream_.expires_after(limits_.idleTimeout);
        stream_.async_read_some(buffer_.prepare(2048),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    if (ec) return self->onRead(ec);
                                    self->readHeader();
                                });
    }

    // Its place went to another address: closed now, or, when a request came in meanwhile,
    // after its answer.
    void displaced() {
        leaving_ = true;
        if (!serving_) close();
    }

    void readHeader() {
        stream_.expires_after(limits_.headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (!ec) {
                                        if (auto why = undelimitedBody(self->parser_->get()))
                                            return self->fail(400, "invalid_request", *why);
                                    }
                                    if (ec || self->parser_->is_done()) return self->onRead(ec);
                                    self->stream_.expires_after(self->limits_.bodyTimeout);
                                    http::async_read(self->stream_, self->buffer_, *self->parser_,
                                                     [self](beast::error_code ec2, std::size_t) { self->onRead(ec2); });
                                });
    }

    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
            ec == asio::error::connection_reset || ec == asio::error::eof) {
            return close();
        }
        if (ec == http::error::body_limit) {
            return fail(413, "too_large",
                        "The request body is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes.");
        }
        if (ec == http::error::header_limit) return fail(431, "too_large", "The request headers are too large.");
        if (ec == http::error::bad_transfer_encoding)
            return fail(400, "invalid_request",
                        "The request has a Transfer-Encoding other than chunked, so its body cannot be read.");
        if (ec == http::error::bad_content_length)
            return fail(400, "invalid_request",
                        "The request has a Content-Length that is not valid, or one with a Transfer-Encoding.");
        if (ec) return fail(400, "invalid_request", "The request is not valid HTTP/1.1.");

        serving_ = true;
        ticket_.serving(true);
        auto& req = parser_->get();
        auto sv = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
        // The browser game's files: no store behind them, so neither the API's rate limits nor
        // its pools.
        if (const StaticFiles* files = worker_.server.files(); files && StaticFiles::claims(sv(req.target()))) {
            return respondFile(files->answer(sv(req.method_string()), sv(req.target()),
                                             sv(req[http::field::accept_encoding]),
                                             sv(req[http::field::if_none_match])));
        }
        // One caller per request: with a token given twice, which one counts would be the
        // server's guess.
        for (const char* name : {"X-Installation-Token", "X-Session-Token"}) {
            if (req.count(name) > 1)
                return respond(ApiHandler::error(400, "invalid_request",
                                                 std::string("The header ") + name + " is given more than once."));
        }
        ApiRequest api;
        api.method = sv(req.method_string());
        if (req.method() == http::verb::head) api.method = "GET";
        api.target = sv(req.target());
        api.body = req.body();
        api.installationToken = std::string(req["X-Installation-Token"]);
        api.sessionToken = std::string(req["X-Session-Token"]);
        api.peer = peer_;
        if (!limits_.trustedProxies.empty()) {
            std::vector<std::string_view> forwarded;
            for (auto [it, end] = req.equal_range("X-Forwarded-For"); it != end; ++it)
                forwarded.push_back(sv(it->value()));
            api.peer = TrustedProxies::limitKey(limits_.trustedProxies.clientOf(peerAddress_, forwarded));
        }
        const ApiHandler::Route* route = ApiHandler::find(api.method, api.target);
        if (route && (route->hashesPassword || route->writes)) {
            // Password hashing takes tens of milliseconds and a write waits for its group commit:
            // done on a side pool, so the other connections of this worker are not held up. The
            // request stays alive in parser_.
            auto& pool = route->hashesPassword ? worker_.server.passwordPool() : worker_.server.writePool();
            asio::post(pool, [self = shared_from_this(), api = std::move(api)] {
                static thread_local QueryCache noCache{std::chrono::milliseconds(0)};
                auto out = std::make_shared<ApiResponse>(self->handler_.handle(api, noCache));
                asio::post(self->stream_.get_executor(), [self, out] { self->respond(std::move(*out)); });
            });
            return;
        }
        respond(handler_.handle(api, worker_.cache));
    }

    void respond(ApiResponse out) {
        auto& req = parser_->get();
        res_ = {};
        res_.version(req.version());
        res_.result(static_cast<unsigned>(out.status));
        res_.set(http::field::server, "blast-batter-server");
        res_.set(http::field::content_type, out.contentType);
        res_.set(http::field::cache_control, "no-store");
        res_.set("X-Content-Type-Options", "nosniff");
        if (out.contentType.rfind("text/html", 0) == 0 || out.contentType == "image/svg+xml")
            res_.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
        if (!out.allow.empty()) res_.set(http::field::allow, out.allow);
        if (out.retryAfter > 0) res_.set(http::field::retry_after, std::to_string(out.retryAfter));
        const bool head = req.method() == http::verb::head;
        res_.body() = std::move(out.body);
        res_.prepare_payload();
        if (head) res_.body().clear();
        res_.keep_alive(req.keep_alive() && !stopping_.load() && !leaving_);
        write(!res_.keep_alive());
    }

    void respondFile(StaticAnswer out) {
        auto& req = parser_->get();
        fileRes_.emplace();
        auto& res = *fileRes_;
        res.version(req.version());
        res.result(static_cast<unsigned>(out.status));
        res.set(http::field::server, "blast-batter-server");
        res.set("X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : out.headers) res.set(name, value);
        // Set as the answer says, not from the body: a HEAD sends none but tells the length.
        if (out.contentLength) res.content_length(*out.contentLength);
        res.body().text = std::move(out.body);
        res.body().file = std::move(out.file);
        res.keep_alive(req.keep_alive() && !stopping_.load() && !leaving_);
        fileWriter_.emplace(res);
        writeFile(!res.keep_alive());
    }

    // A piece at a time, each with a write time of its own: a large file to a slow phone takes
    // as long as it needs, while a client that stops taking it is dropped as with any answer.
    void writeFile(bool closeAfter) {
        stream_.expires_after(limits_.writeTimeout);
        http::async_write_some(stream_, *fileWriter_,
                               [self = shared_from_this(), closeAfter](beast::error_code ec, std::size_t) {
                                   if (ec) return self->close();
                                   if (!self->fileWriter_->is_done()) return self->writeFile(closeAfter);
                                   self->fileWriter_.reset();
                                   self->fileRes_.reset();  // closes the file
                                   if (closeAfter) return self->close();
                                   self->read();
                               });
    }

    // Answers an unreadable request and closes: the rest of the stream cannot be trusted.
    void fail(int status, const std::string& code, const std::string& message) {
        ApiResponse out = ApiHandler::error(status, code, message);
        res_ = {};
        // Fixed at HTTP/1.1, as parsing may have failed before the request's version was known.
        res_.version(11);
        res_.result(static_cast<unsigned>(status));
        res_.set(http::field::server, "blast-batter-server");
        res_.set(http::field::content_type, out.contentType);
        res_.body() = std::move(out.body);
        res_.prepare_payload();
        res_.keep_alive(false);
        write(true);
    }

    // Reading goes on only after the response is written, so pipelined requests are answered one
    // at a time and in order.
    void write(bool closeAfter) {
        stream_.expires_after(limits_.writeTimeout);
        http::async_write(stream_, res_, [self = shared_from_this(), closeAfter](beast::error_code ec, std::size_t) {
            if (ec || closeAfter) return self->close();
            self->read();
        });
    }

    // Errors are ignored, since the client may have closed first. The ticket is not returned here
    // but when the object itself is destroyed.
    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    std::optional<http::response<StaticBody>> fileRes_;
    // Writes fileRes_, which it refers to.
    std::optional<http::response_serializer<StaticBody>> fileWriter_;
    ConnectionGate::Ticket ticket_;  // given back when the connection is gone
    bool serving_ = false;           // a request of it is being answered
    bool leaving_ = false;           // its place went to another address
    HttpServer::Worker& worker_;
    const HttpLimits& limits_;
    ApiHandler& handler_;
    std::atomic<bool>& stopping_;
    asio::ip::address peerAddress_;
    std::string peer_;
};

// Tells a connection over a cap why it is closed, if its buffer takes the few bytes at once;
// never waits for a client that is not reading.
void refuse(tcp::socket& socket, int status, const std::string& code, const std::string& message) {
    const ApiResponse out = ApiHandler::error(status, code, message);
    const std::string reason = status == 429 ? "Too Many Requests" : "Service Unavailable";
    const std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                              "\r\nServer: blast-batter-server\r\nContent-Type: application/json\r\nRetry-After: "
                              "1\r\nConnection: close\r\nContent-Length: " +
                              std::to_string(out.body.size()) + "\r\n\r\n" + out.body;
    beast::error_code ec;
    // In this mode a full send buffer makes write_some fail at once instead of stalling the
    // worker's other connections.
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(bytes), ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

}  // namespace

void HttpServer::Worker::admit(tcp::socket socket) {
    beast::error_code ec;
    auto ep = socket.remote_endpoint(ec);
    if (ec) return;  // gone already
    const auto address = TrustedProxies::canonical(ep.address());
    const HttpLimits& limits = server.limits_;
    ConnectionGate::Refusal why;
    auto ticket = server.gate_.admit(TrustedProxies::limitKey(address), limits.trustedProxies.contains(address), why);
    if (!ticket) {
        ++server.refused_;
        server.logSometimes(server.lastRefusalLog_, "server: refusing connections over the caps (" +
                                                        std::to_string(server.refused_.load()) + " so far; " +
                                                        std::to_string(server.gate_.open()) + " open)");
        if (why == ConnectionGate::Refusal::PerAddress)
            refuse(socket, 429, "too_many_connections",
                   "Too many connections from this address. Please close some and try again.");
        else
            refuse(socket, 503, "unavailable", "The server is at its connection limit. Please try again shortly.");
        return;
    }
    std::make_shared<Connection>(std::move(socket), address, std::move(*ticket), *this, limits, server.handler_,
                                 server.stopping_)
        ->start();
}

// Keeps one accept pending at a time: each completion starts the next, either directly or through
// the backoff timer, until the acceptor is closed.
void HttpServer::Worker::accept() {
    acceptor.async_accept(io, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            // A success ends the backoff, so the next shortage starts again from the shortest
            // wait.
            delay = std::chrono::milliseconds(0);
            admit(std::move(socket));
            return accept();
        }
        if (!outOfResources(ec)) return accept();  // that one connection failed; the next may not
        ++server.acceptFailures_;
        // Out of descriptors: the waiting connection stays in the backlog and every retry would
        // fail at once, so wait (longer each time, up to a second) and serve the open ones meanwhile.
        delay = std::clamp(delay * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
        // Repeated failures wait 10, 20, 40, 80, 160, 320, 640 and then 1000 ms: the clamp lifts
        // the initial 0 to 10 and cuts 1280 to 1000.
        server.logSometimes(server.lastAcceptErrorLog_, "server: cannot accept connections (" + ec.message() +
                                                            "); waiting " + std::to_string(delay.count()) +
                                                            " ms between tries");
        backoff.expires_after(delay);
        backoff.async_wait([this](beast::error_code waitEc) {
            // Cancelling does not recall a wait that has already expired and is queued to run, so
            // the acceptor is checked as well as the error.
            if (waitEc || !acceptor.is_open()) return;
            accept();
        });
    });
}

// gate_ is built from the member limits_, as the parameter has been moved from by then. This
// relies on limits_ being declared before gate_ in the class.
HttpServer::HttpServer(ApiHandler& handler, HttpLimits limits, Logger logger)
    : handler_(handler),
      limits_(std::move(limits)),
      logger_(std::move(logger)),
      gate_(limits_.maxConnections, limits_.maxConnectionsPerAddress) {}

// Joins the threads before the members they use are destroyed.
HttpServer::~HttpServer() {
    stop();
}

// Writes at most one line per ten seconds for each `last`, which holds the steady time of the
// latest line, or 0 before the first. With 50000 stored, a call at 57000 is dropped and one at
// 60000 logs.
void HttpServer::logSometimes(std::atomic<std::int64_t>& last, const std::string& line) {
    if (!logger_) return;
    const std::int64_t now = steadyMs();
    std::int64_t seen = last.load(std::memory_order_relaxed);
    if (seen != 0 && now - seen < 10000) return;
    // When several workers get here together, the exchange succeeds for one of them and the others
    // drop their line.
    if (last.compare_exchange_strong(seen, now)) logger_(line);
}

// The pools exist from start() until stop() has joined the workers, so they may be asked for only
// while requests are being served.
asio::thread_pool& HttpServer::passwordPool() {
    return *passwordPool_;
}
asio::thread_pool& HttpServer::writePool() {
    return *writePool_;
}

// Opens all listening sockets before it starts a thread, so a failure to bind throws with nothing
// running. Fewer than one thread is taken as one.
void HttpServer::start(const std::string& bindAddress, std::uint16_t port, int threads) {
    beast::error_code ec;
    auto address = asio::ip::make_address(bindAddress, ec);
    if (ec) throw std::runtime_error("not an IP address to bind to: " + bindAddress);
    if (threads < 1) threads = 1;
    for (int i = 0; i < threads; ++i) {
        auto w = std::make_unique<Worker>(*this, handler_.limits().cacheTtl, handler_.limits().cacheBytes);
        tcp::endpoint ep(address, port);
        w->acceptor.open(ep.protocol(), ec);
        if (!ec) w->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        // Lets every worker bind its own socket to the same address and port. It must be set
        // before bind, or the second worker would fail with the address in use.
        if (!ec) w->acceptor.set_option(reuse_port(true), ec);
        if (!ec) w->acceptor.bind(ep, ec);
        if (!ec) w->acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            workers_.clear();
            throw std::runtime_error("cannot listen on " + bindAddress + ":" + std::to_string(port) + ": " +
                                     ec.message());
        }
        // The first acceptor fixes the port (a free one when 0 was asked); the others share it.
        if (i == 0) port = port_ = w->acceptor.local_endpoint().port();
        workers_.push_back(std::move(w));
    }
    // With 8 threads there are 4 for passwords and 32 for writes; with 1 thread, 2 and 4. Both
    // pools must exist before the loops run, as the first request may need them.
    passwordPool_ = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(std::max(2, threads / 2)));
    // Writers mostly wait (for the write lock, the commit, the database): more of them than
    // cores lets one group commit carry more records.
    writePool_ = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(std::max(4, threads * 4)));
    for (auto& w : workers_) {
        // Comes before run(), which returns as soon as a loop has no work; the pending accept is
        // what keeps it going.
        w->accept();
        threads_.emplace_back([&io = w->io] { io.run(); });
    }
    if (logger_)
        logger_("server: listening on " + bindAddress + ":" + std::to_string(port_) + " with " +
                std::to_string(threads) + " threads");
}

// Does nothing when no threads are running, so it can be called again, as the destructor does
// after an explicit stop.
void HttpServer::stop() {
    if (threads_.empty()) return;
    stopping_ = true;
    for (auto& w : workers_) {
        // The acceptor and the timer belong to the loop's thread, so they are closed there.
        // Capturing w by reference holds because workers_ is not changed until the threads are
        // joined.
        asio::post(w->io, [&w] {
            beast::error_code ec;
            w->acceptor.close(ec);
            w->backoff.cancel();
        });
    }
    // Connections finish their current exchange and close (no keep-alive once stopping); idle
    // ones would wait for their timeout, so the loops are stopped after a grace period.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The deadline is shared, so the grace period is about a second for all workers together. A
    // loop that has run out of work stops by itself and ends its wait early.
    for (auto& w : workers_) {
        while (!w->io.stopped() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        w->io.stop();
    }
    // The order matters. Once the loops have ended, no new jobs reach the pools; joining the pools
    // then lets running jobs finish, and these still post to the workers' loops. The workers
    // therefore go last, taking the remaining connections and their tickets with them.
    for (auto& t : threads_) t.join();
    threads_.clear();
    if (passwordPool_) passwordPool_->join();
    passwordPool_.reset();
    if (writePool_) writePool_->join();
    writePool_.reset();
    workers_.clear();
    if (logger_) logger_("server: stopped");
}

}  // namespace server
