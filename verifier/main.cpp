// blast-batter-verifier: replays the ranking's pending plays with the game's own code and stores
// what each one proves (docs/server.md, "Verified plays"). The server starts it beside itself; it
// also runs alone against a database, on this machine or (PostgreSQL) on any other.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/state/StagePlay.h"
#include "platform/backend/SqliteStore.h"
#include "platform/input/PlayCodec.h"
#include "server/StoreFactory.h"
#include "verifier/Replay.h"
#include "verifier/Sandbox.h"
#include "verifier/Worker.h"

namespace {

// Written by the signal handlers and read by the worker threads, so both this flag and the nudge
// count are atomics; the handlers do nothing beyond touching them.
std::atomic<bool> stopping{false};
// SIGUSR1: the server has a new play (its workers look at once rather than at their next turn).
std::atomic<unsigned> nudges{0};

void onStop(int) {
    stopping = true;
}

// A count rather than a flag: a worker that sees it move has nothing to reset, so one worker's
// noticing cannot hide the nudge from the others.
void onNudge(int) {
    nudges.fetch_add(1);
}

// Worker threads share stderr, and the text and its newline are two separate writes; without the
// lock, two workers' lines could run into each other.
std::mutex logMutex;
void logLine(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::cerr << line << std::endl;
}

std::string usage() {
    return "usage: blast-batter-verifier --db PATH|postgresql://URL [--workers N] [--once]\n"
           "                             [--replay-timeout S] [--memory-mb N] [--help] [--version]\n"
           "  --db LOCATION       the ranking's database: the server's SQLite file or its postgresql:// URL\n"
           "  --workers N         plays replayed at once, one process each (default: half the cores, at least 1)\n"
           "  --once              verify what is pending now, then exit\n"
           "  --replay-timeout S  wall-clock seconds a replay may take (default 30)\n"
           "  --memory-mb N       the memory a replay may use (default 1024)\n"
           "  --exit-with-parent  stop when the process that started it (the server) stops\n";
}

// Accepts the string only if the whole of it is a number: "4x" parses as 4 but leaves p on the x,
// so it is refused. from_chars also refuses leading spaces and a plus sign, and a minus when T is
// unsigned. On false, `out` may already have changed, so callers must not go on with it.
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// The child of one replay: the play on standard input, its report on standard output.
int replayChild(std::uint64_t memoryBytes, unsigned cpuSeconds) {
    std::string bytes;
    char buf[4096];
    // Stops at end of input, or as soon as the limit is passed, so an endless stream cannot fill
    // memory: at most kMaxBytes + 4096 bytes are held. An oversized play therefore still arrives
    // in `bytes` longer than the limit.
    while (bytes.size() <= platform::PlayCodec::kMaxBytes) {
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    verifier::Replayer replayer;  // the game, before anything of the play is looked at
    std::string notes, error;
    // By now the play has only been copied, not parsed; the limits must be in place before play()
    // reads it. On failure nothing goes to stdout, so the reason on stderr cannot be taken for a
    // report.
    if (!verifier::enterSandbox({memoryBytes, cpuSeconds}, notes, error)) {
        std::fprintf(stderr, "blast-batter-verifier: %s\n", error.c_str());
        return 3;
    }
    const verifier::ReplayReport report = replayer.play(bytes);
    const std::string line = report.toJson() + "\n";
    // stdout may be buffered, so a closed pipe or full disk can show up only at the flush; success
    // needs both the full write and the flush.
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string db;
    // hardware_concurrency may return 0 when the count is unknown, and one core halves to 0; max
    // lifts both to 1. Eight cores give 4.
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    bool once = false, child = false, withParent = false;
    verifier::WorkerOptions options;
    unsigned cpuSeconds = 60;
    std::uint64_t memoryMb = 1024;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. At the end of the list it returns false and leaves `out` as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << usage();
            return 0;
        } else if (a == "--version") {
            std::cout << "blast-batter-verifier " << BB_VERSION << "\n";
            return 0;
        } else if (a == "--once") {
            once = true;
        } else if (a == "--replay-child") {
            child = true;
        } else if (a == "--exit-with-parent") {
            withParent = true;
        } else if (a == "--db") {
            if (!value(db) || db.empty()) {
                std::cerr << "blast-batter-verifier: --db needs a SQLite file or a postgresql:// URL\n" << usage();
                return 2;
            }
        } else if (a == "--workers") {
            if (!value(v) || !number(v, workers) || workers < 1 || workers > 256) {
                std::cerr << "blast-batter-verifier: --workers must be a number from 1 to 256, not \"" << v << "\"\n";
                return 2;
            }
        } else if (a == "--replay-timeout") {
            // Written as !(x >= 1) because from_chars can parse "nan", for which x < 1 would be
            // false and let it through.
            if (!value(v) || !number(v, options.replayTimeoutSeconds) || !(options.replayTimeoutSeconds >= 1) ||
                options.replayTimeoutSeconds > 3600) {
                std::cerr << "blast-batter-verifier: --replay-timeout must be 1 to 3600 seconds, not \"" << v << "\"\n";
                return 2;
            }
        } else if (a == "--memory-mb") {
            if (!value(v) || !number(v, memoryMb) || memoryMb < 64 || memoryMb > 65536) {
                std::cerr << "blast-batter-verifier: --memory-mb must be 64 to 65536, not \"" << v << "\"\n";
                return 2;
            }
        } else if (a == "--cpu-seconds") {
            if (!value(v) || !number(v, cpuSeconds) || cpuSeconds < 1) {
                std::cerr << "blast-batter-verifier: --cpu-seconds must be a whole number of seconds\n";
                return 2;
            }
        } else {
            std::cerr << "blast-batter-verifier: unknown option: " << a << "\n" << usage();
            return 2;
        }
    }
    options.memoryBytes = memoryMb * 1024 * 1024;
    // Before the --db check and the signal setup: a replay child works only from its standard
    // input and needs no database.
    if (child) return replayChild(options.memoryBytes, cpuSeconds);
    if (db.empty()) {
        std::cerr << "blast-batter-verifier: --db is needed\n" << usage();
        return 2;
    }
    if (withParent) {
        // Started by the server: it goes when the server does, however the server ends.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no signal would ever come; a changed
        // parent pid reveals that, and the process leaves at once.
        if (getppid() != parent) return 0;
    }
    std::error_code ec;
    // The running binary's own path, so starting children depends neither on the working directory
    // nor on how argv[0] was spelled; argv[0] serves only if the link cannot be read.
    options.childBinary = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) options.childBinary = std::filesystem::absolute(argv[0], ec).string();
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    struct sigaction nudge {};
    nudge.sa_handler = onNudge;
    sigaction(SIGUSR1, &nudge, nullptr);
    // Writing to a pipe whose reader has gone then fails with EPIPE instead of ending the process
    // and all its workers.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<platform::backend::Store> store;
    try {
        store = server::StoreFactory::open(db, workers + 1);
    } catch (const std::exception& e) {
        std::cerr << "blast-batter-verifier: cannot open the database: " << e.what() << "\n";
        return 1;
    }
    logLine("verifier: " + std::to_string(workers) + " worker" + (workers == 1 ? "" : "s") + " on the " +
            store->engineName() + " database, rules " + std::to_string(game::StagePlay::kRules) +
            (once ? ", once" : ""));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // `w` is captured by value because the loop changes it while threads start; the rest
            // is by reference and outlives them thanks to the joins below. `once` becomes
            // untilIdle.
            verifier::runWorker(*store, options, platform::backend::SqliteStore::processHolder(w), stopping, once,
                                logLine, &nudges);
        });
    // Returns when every worker has: after a stop signal or, with --once, when none finds a play
    // left. The store must not be destroyed before this.
    for (auto& t : threads) t.join();
    logLine("verifier: stopped");
    return 0;
}
