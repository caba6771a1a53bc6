#include "server/VerifierProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace server {

namespace fs = std::filesystem;

std::string VerifierProcess::find(const std::string& serverExe) {
    const fs::path dir = fs::path(serverExe).parent_path();
    for (const fs::path& p :
         {dir / "blast-batter-verifier", dir.parent_path() / "verifier" / "blast-batter-verifier"}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

VerifierProcess::VerifierProcess(std::string binary, std::vector<std::string> args, Log log)
    : binary_(std::move(binary)), args_(std::move(args)), log_(std::move(log)) {
    spawn();
    thread_ = std::thread([this] { supervise(); });
}

VerifierProcess::~VerifierProcess() {
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pid = pid_;
    }
    if (pid > 0) kill(pid, SIGTERM);
    cv_.notify_all();
    // The supervisor reaps it; past the grace time it is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    {
        std::unique_lock lock(mutex_);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) cv_.wait_until(lock, deadline);
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    if (thread_.joinable()) thread_.join();
}

void VerifierProcess::nudge() const {
    const pid_t p = pid();
    if (p > 0) kill(p, SIGUSR1);
}

pid_t VerifierProcess::pid() const {
    std::lock_guard lock(mutex_);
    return pid_;
}

bool VerifierProcess::spawn() {
    std::vector<std::string> all{binary_};
    all.insert(all.end(), args_.begin(), args_.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The server blocks its stop signals in every thread (its main thread waits for them): the
    // verifier must get them, with their usual actions.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, stops;
    sigemptyset(&none);
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&stops, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &stops);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Its log goes where the server's does (standard error, inherited).
    const int rc = posix_spawn(&pid, binary_.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    std::lock_guard lock(mutex_);
    if (rc != 0) {
        if (log_) log_("server: cannot start the verifier " + binary_ + ": " + std::strerror(rc));
        pid_ = -1;
        return false;
    }
    pid_ = pid;
    if (log_) log_("server: verifier started (" + binary_ + ", pid " + std::to_string(pid) + ")");
    return true;
}

void VerifierProcess::supervise() {
    auto backoff = std::chrono::seconds(1);
    while (true) {
        pid_t pid;
        {
            std::lock_guard lock(mutex_);
            pid = pid_;
        }
        if (pid > 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            std::unique_lock lock(mutex_);
            pid_ = -1;
            cv_.notify_all();
            if (stopping_) return;
            if (log_)
                log_("server: the verifier ended (" +
                     (WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                          : "status " + std::to_string(WEXITSTATUS(status))) +
                     "); starting it again in " + std::to_string(backoff.count()) + " s");
        }
        {
            std::unique_lock lock(mutex_);
            if (cv_.wait_for(lock, backoff, [this] { return stopping_; })) return;
        }
        backoff = std::min(backoff * 2, std::chrono::seconds(30));
        if (!spawn()) continue;
    }
}

}  // namespace server
