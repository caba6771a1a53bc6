/*
 * Takes pending plays from the store one at a time, replays each in a child process and stores the
 * verdict. runWorker loops over verifyOne, which claims a play, hands its bytes to replayInChild
 * and gives the report to judge; a child that yields no report makes a Failed verdict with a retry
 * delay instead. Parent and child talk over three pipes: play bytes in, report and log out. A
 * wall-clock deadline in the parent bounds the reading of both.
 */
#include "verifier/Worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "game/state/StagePlay.h"
#include "verifier/Judge.h"

extern char** environ;

namespace verifier {

namespace pb = platform::backend;
using Clock = std::chrono::steady_clock;

namespace {

// What a child may say: its one line of report, and the end of its log for a failure's reason.
constexpr std::size_t kMaxReport = 64 * 1024;
constexpr std::size_t kKeptLog = 2048;

// Setting -1 makes a second call harmless and marks the pipe end as finished for the read loop.
void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::string signalName(int sig) {
    const char* d = strsignal(sig);
    return std::string(d ? d : "signal") + " (" + std::to_string(sig) + ")";
}

}  // namespace

ChildOutcome replayInChild(const WorkerOptions& options, const std::string& bytes) {
    ChildOutcome out;
    int in[2] = {-1, -1}, result[2] = {-1, -1}, err[2] = {-1, -1};
    // A pipe that was not made keeps its -1 ends, so the cleanup can run over all three.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(result, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        for (int* p : {in, result, err}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
        out.failure = std::string("cannot make the child's pipes: ") + std::strerror(errno);
        return out;
    }
    const std::string memory = std::to_string(options.memoryBytes / (1024 * 1024));
    // The fraction is dropped and five added: 10.5 gives 15, so a child with one busy thread meets
    // the parent's deadline before its processor limit.
    const std::string cpu = std::to_string(static_cast<int>(options.replayTimeoutSeconds) + 5);
    std::vector<std::string> args{options.childBinary, "--replay-child", "--memory-mb", memory, "--cpu-seconds", cpu};
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged and alive until the spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so of these pipes the child keeps just
    // descriptors 0, 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, result[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, options.childBinary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends: while it held a write end itself, reading result or err
    // would never come to end of file.
    closeFd(in[0]);
    closeFd(result[1]);
    closeFd(err[1]);
    if (rc != 0) {
        closeFd(in[1]);
        closeFd(result[0]);
        closeFd(err[0]);
        out.failure = "cannot start " + options.childBinary + ": " + std::strerror(rc);
        return out;
    }
    // The play fits the pipe's buffer (16 KiB of 64); what the child never reads is its loss.
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(in[1], bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    closeFd(in[1]);

    std::string report, log;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(options.replayTimeoutSeconds * 1000));
    bool timedOut = false;
    while (result[0] >= 0 || err[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // poll skips negative descriptors, so an end already closed stays in the array and reports
        // nothing.
        pollfd fds[2] = {{result[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<long>(left, 1000))) < 0 && errno != EINTR) break;
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? result[0] : err[0];
            if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                closeFd(fd);
                continue;
            }
            std::string& into = k == 0 ? report : log;
            into.append(buf, static_cast<std::size_t>(n));
            // An oversized report is dropped whole; the empty string left then fails to parse and
            // becomes a failure.
            if (k == 0 && report.size() > kMaxReport) {
                closeFd(fd);
                report.clear();
            }
            // Trims only past twice the kept size, so that not every read moves the text: 4100
            // bytes are cut to the last 2048.
            if (k == 1 && log.size() > 2 * kKeptLog) log.erase(0, log.size() - kKeptLog);
        }
    }
    closeFd(result[0]);
    closeFd(err[0]);
    // Killed before the wait, which would otherwise block on a child still running. The wait then
    // reaps it, so no zombie stays.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) {
        out.failure =
            "the replay took longer than " + std::to_string(static_cast<int>(options.replayTimeoutSeconds)) + " s";
        return out;
    }
    if (WIFSIGNALED(status)) {
        out.failure = "the replay died of " + signalName(WTERMSIG(status));
        return out;
    }
    const auto nl = report.find('\n');
    auto parsed = ReplayReport::fromJson(nl == std::string::npos ? report : report.substr(0, nl));
    if (!parsed) {
        while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
        // The reason quotes just the last line of the log; trailing breaks were stripped so that
        // it is not blank.
        const auto lastLine = log.rfind('\n');
        out.failure =
            "the replay gave no report (exit status " + std::to_string(WEXITSTATUS(status)) + ")" +
            (log.empty() ? std::string() : ": " + log.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
        return out;
    }
    out.finished = true;
    out.report = std::move(*parsed);
    return out;
}

bool verifyOne(pb::Store& store, const WorkerOptions& options, const std::string& holder, const LogLine& log) {
    pb::ClaimRequest request;
    request.holder = holder;
    request.leaseMs = options.leaseMs;
    request.rules = game::StagePlay::kRules;
    request.maxAttempts = options.maxAttempts;
    auto claim = store.claimPlay(request);
    if (!claim) return false;
    const pb::StoredPlay& play = claim->play();
    const auto started = Clock::now();
    const ChildOutcome child = replayInChild(options, play.data);
    pb::Verdict verdict;
    if (child.finished) {
        verdict = judge(play, child.report);
    } else {
        // No report means no finding on the score, so this is Failed with a delay rather than
        // Rejected.
        verdict.kind = pb::Verdict::Kind::Failed;
        verdict.reason = child.failure;
        verdict.retryAfterMs = options.retryAfterMs;
    }
    const auto stored = claim->decide(verdict);
    // The store has the last word: the log gives the verdict it returned, and an empty result
    // means the claim was no longer this worker's.
    if (stored) verdict = *stored;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    if (log) {
        const char* what = verdict.kind == pb::Verdict::Kind::Verified   ? "verified"
                           : verdict.kind == pb::Verdict::Kind::Rejected ? "rejected"
                           : verdict.kind == pb::Verdict::Kind::Waiting  ? "left pending"
                                                                         : "not replayed";
        log("verifier: play " + play.id + " (" + play.className + ", " + std::to_string(play.score) + " points) " +
            (stored ? what : "was taken from this worker") + " in " + std::to_string(ms) + " ms" +
            (verdict.reason.empty() ? std::string() : ": " + verdict.reason));
    }
    // True even when the claim was lost, so runWorker looks for the next play without waiting.
    return true;
}

void runWorker(pb::Store& store, const WorkerOptions& options, const std::string& holder, const std::atomic<bool>& stop,
               bool untilIdle, const LogLine& log, const std::atomic<unsigned>* nudges) {
    auto idle = std::chrono::milliseconds(20);
    while (!stop.load()) {
        bool worked = false;
        try {
            worked = verifyOne(store, options, holder, log);
        } catch (const std::exception& e) {
            // The database went away: the play stays pending; look again later.
            if (log) log(std::string("verifier: storage failure: ") + e.what());
        }
        if (worked) {
            idle = std::chrono::milliseconds(20);
            continue;
        }
        if (untilIdle) return;
        // Nothing pending: look again soon, less often the longer it stays so, and at once when
        // the server says a play came.
        const unsigned seen = nudges ? nudges->load() : 0;
        // Sleeps in 5 ms slices so that a stop or a changed nudge count ends the wait early.
        for (auto waited = std::chrono::milliseconds(0);
             waited < idle && !stop.load() && !(nudges && nudges->load() != seen);
             waited += std::chrono::milliseconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Idle waits grow 20, 40, 80, 160, 320, then stay at 500 ms; a handled play resets them to
        // 20.
        idle = std::min(idle * 2, std::chrono::milliseconds(500));
    }
}

}  // namespace verifier
