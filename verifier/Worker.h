#pragma once
// The verifier's workers: each takes the oldest pending play it may from the database, replays it
// in a child process of its own (the sandbox, the memory and time limits), judges the replay
// against the record's claim and stores the verdict; then the next. A worker (or its whole
// process) that dies leaves its play pending for the next one: PostgreSQL lets its row go with the
// connection, SQLite's claim names the process, which the next claim finds gone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend/Store.h"
#include "verifier/Replay.h"

namespace verifier {

struct WorkerOptions {
    std::string childBinary;  // this executable, run with --replay-child for each replay
    std::uint64_t memoryBytes = 1024ull * 1024 * 1024;
    double replayTimeoutSeconds = 30;  // wall clock, on top of the replay's own bound in frames
    std::int64_t leaseMs = 60000;
    int maxAttempts = 3;               // replays that cannot finish, then the play is refused
    std::int64_t retryAfterMs = 5000;  // after one that could not finish
};

using LogLine = std::function<void(const std::string&)>;

// How one replay in a child process ended.
struct ChildOutcome {
    bool finished = false;  // it wrote its report
    ReplayReport report;
    std::string failure;  // otherwise what became of it (a signal, the time cap, no report)
};
ChildOutcome replayInChild(const WorkerOptions& options, const std::string& bytes);

// Takes and decides one play; false when there was none to take.
bool verifyOne(platform::backend::Store& store, const WorkerOptions& options, const std::string& holder,
               const LogLine& log);

// Verifies plays until `stop` is set (or, with `untilIdle`, until none is left), waiting
// between looks while there are none, at most until `nudges` moves (a new submission).
void runWorker(platform::backend::Store& store, const WorkerOptions& options, const std::string& holder,
               const std::atomic<bool>& stop, bool untilIdle, const LogLine& log,
               const std::atomic<unsigned>* nudges = nullptr);

}  // namespace verifier
