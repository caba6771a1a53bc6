#pragma once
// Backends for tests that talk HTTP: the real ranking server as a child process on a free
// port with its own database file, a server that answers every request with the same fixed
// reply (garbage, wrong types), one that takes every connection and never answers, and a port
// where nothing listens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace bbtest {

// `blast-batter-server --port 0 --db <dir>/ranking.sqlite`, stopped (SIGTERM) at the end.
class RankingServer {
public:
    // `port` 0: a free one, which the server names.
    explicit RankingServer(const std::string& binary, std::vector<std::string> extra = {}, std::uint16_t port = 0)
        : dir_("bb-server") {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {
            binary, "--port", std::to_string(port), "--db", (dir_.path / "ranking.sqlite").string(), "--threads", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        out_ = fds[0];
        // The server says where it listens once it accepts connections.
        const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch m;
            if (std::regex_search(output_, m, listening)) {
                port_ = static_cast<std::uint16_t>(std::stoi(m[1].str()));
                break;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[1024];
                const ssize_t n = read(out_, buf, sizeof buf);
                if (n <= 0) break;
                output_.append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    ~RankingServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    RankingServer(const RankingServer&) = delete;
    RankingServer& operator=(const RankingServer&) = delete;

    // Tells that the port was announced during construction; it does not check that the process is
    // still alive.
    bool running() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& output() const { return output_; }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    std::string output_;
};

// A loopback port bound but never listening: every connection to it is refused at once, until
// release() hands the port on (to a server started on it).
class DeadPort {
public:
    DeadPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free one; getsockname reads back which. Holding the
        // bound socket keeps that port reserved.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~DeadPort() {
        if (fd_ >= 0) close(fd_);
    }
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    void release() {
        if (fd_ >= 0) close(fd_);
        // Keeps the destructor from closing a descriptor number that may belong to something else
        // by then. port_ is kept, so url() names the same address after the release.
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Answers every request, whatever it asks, with `status` and `body` (as JSON), on a thread.
class FixedReplyServer {
public:
    FixedReplyServer(int status, std::string body) : status_(status), body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // Started last, because serve() reads fd_, status_ and body_ without a lock. After a
        // failed set-up there is no thread, which is why the destructor asks joinable().
        thread_ = std::thread([this] { serve(); });
    }
    ~FixedReplyServer() {
        // The order matters: flag, join, then close, so that serve() never polls a closed
        // descriptor. An idle thread sees the flag within about 50 ms; one busy with a connection
        // finishes it first.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    FixedReplyServer(const FixedReplyServer&) = delete;
    FixedReplyServer& operator=(const FixedReplyServer&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_.load(); }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The request: headers, then as much body as they announce.
            std::string in;
            std::size_t need = std::string::npos;
            while (true) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                char buf[4096];
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
                const std::size_t end = in.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                if (need == std::string::npos) {
                    std::smatch m;
                    const std::string head = in.substr(0, end);
                    static const std::regex length(R"(content-length:\s*(\d+))", std::regex::icase);
                    need = end + 4 + (std::regex_search(head, m, length) ? std::stoul(m[1].str()) : 0);
                }
                if (in.size() >= need) break;
            }
            ++requests_;
            const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                      " Whatever\r\nContent-Type: application/json\r\n"
                                      "Content-Length: " +
                                      std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = write(c, reply.data() + sent, reply.size() - sent);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(c);
        }
    }

    int status_;
    std::string body_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    // Both atomics are used by the owner and the serving thread at the same time; the other fields
    // stay unchanged while the thread runs.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// Accepts every connection, reads what comes, and never answers, on a thread: a server that
// hangs. connections() counts the connections taken, so a test knows a request is in flight.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int c : held_) close(c);
        if (fd_ >= 0) close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_.load(); }
    // Until a connection has been taken, at most `seconds`.
    bool waitForConnection(double seconds) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (connections() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return connections() > 0;
    }

private:
    void serve() {
        std::vector<pollfd> fds;
        while (!stop_) {
            fds.assign(1, pollfd{fd_, POLLIN, 0});
            for (int c : held_) fds.push_back(pollfd{c, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int c = accept(fd_, nullptr, nullptr);
                if (c >= 0) {
                    held_.push_back(c);
                    ++connections_;
                }
            }
            // What the clients send is read and dropped, so they never wait to send it.
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buf[4096];
                if (read(fds[i].fd, buf, sizeof buf) <= 0) {
                    close(fds[i].fd);
                    std::erase(held_, fds[i].fd);
                }
            }
        }
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> held_;  // the serving thread's
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace bbtest
