#pragma once
// The blast-batter-server executable as a child process, for the tests that run the real thing.
// The including test target defines BB_SERVER_BINARY, the executable's path.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifndef BB_SERVER_BINARY
#error "BB_SERVER_BINARY must name the blast-batter-server executable"
#endif

namespace bbtest {

// A child process with its stderr (and stdout) read through a pipe.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(BB_SERVER_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(BB_SERVER_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads output until `pattern` matches (returns the match's first group) or time runs out.
    std::string waitFor(const std::string& pattern, int seconds = 20) {
        std::regex re(pattern);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch m;
            if (std::regex_search(output_, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(out_, buf, sizeof buf);
                if (n <= 0) break;
                output_.append(buf, static_cast<std::size_t>(n));
            }
        }
        std::smatch m;
        if (std::regex_search(output_, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
        return {};
    }
    // Takes in whatever output is ready; after the exit, everything up to the end.
    void drain(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, timeoutMs) > 0) {
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            output_.append(buf, static_cast<std::size_t>(n));
        }
    }
    std::uint16_t waitForPort() {
        auto p = waitFor(R"(listening on 127\.0\.0\.1:(\d+))");
        return p.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(p));
    }
    // Exit code, or -1 when it did not end within the time.
    int waitExit(int seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            drain(0);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                drain(1000);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    void signal(int sig) { kill(pid_, sig); }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

}  // namespace bbtest
