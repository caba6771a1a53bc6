#pragma once
// What a replay of a play from anywhere runs inside (the verifier's child process, one per
// replay): once the game is set up and the play's bytes are read, and before they are decoded,
// the process limits itself for good.
//
//   - memory: its address space (RLIMIT_AS), so a play that makes it grow dies of it;
//   - time: its processor seconds (RLIMIT_CPU), besides the worker's own wall-clock cap;
//   - no files: it can neither open nor create one, and writes only to its standard output and
//     error (the worker's pipes);
//   - no network, no other process: a seccomp filter lets only the system calls of a headless
//     replay through (reading and writing its pipes, memory, time, exiting); every other call
//     fails with EPERM (socket, connect, open, execve, clone, ptrace, ...). Mapping or making
//     memory executable is refused too;
//   - when the kernel lets an unprivileged process have them, namespaces of its own (no network
//     interface at all); where it does not (a container), the filter alone keeps it off the net.
// The filter needs no privileges (PR_SET_NO_NEW_PRIVS), so it works for a normal user.
#include <cstdint>
#include <string>

namespace verifier {

struct SandboxLimits {
    std::uint64_t memoryBytes = 1024ull * 1024 * 1024;
    unsigned cpuSeconds = 60;
};

// True once every limit and the filter are in place; `notes` says what the kernel did not allow
// besides (the namespaces), `error` why it failed (the replay must not run then).
bool enterSandbox(const SandboxLimits& limits, std::string& notes, std::string& error);

}  // namespace verifier
