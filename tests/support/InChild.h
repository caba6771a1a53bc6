#pragma once
// Runs a piece of a test in a child process that may take at most a few seconds (and, outside
// the sanitizer builds, a bounded amount of memory): for code that, when wrong, hangs on a FIFO
// or reads /dev/zero until the machine runs out.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

namespace bbtest {

// The child's exit status (125 when it threw); -1 when it had to be killed for taking longer than
// `seconds`, -2 when it died of a signal (an abort, or the memory bound).
inline int inChild(double seconds, const std::function<int()>& body, std::size_t memoryBytes = 512u << 20) {
    const pid_t pid = fork();
    if (pid < 0) return -3;
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        rlimit mem{memoryBytes, memoryBytes};
        setrlimit(RLIMIT_AS, &mem);
#else
        (void)memoryBytes;
#endif
        // Whatever happens in the child ends it here, never back in the test runner.
        int code = 125;
        try {
            code = body();
        } catch (...) {}
        _exit(code);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace bbtest
