// The replay's sandbox, entered in a child process as the verifier's replays enter it: after it,
// nothing but the replay's own calls work (no file opened, no socket, no new process, no write but
// to its own output, no executable memory), and memory past its bound is refused.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/InChild.h"
#include "verifier/Sandbox.h"

namespace {

// Each check, one bit of the child's exit status when it went wrong.
int sandboxed(int spare) {
    std::string notes, error;
    if (!verifier::enterSandbox({256u << 20, 10}, notes, error)) return 64;
    int wrong = 0;
    if (open("/etc/hostname", O_RDONLY) >= 0 || errno != EPERM) wrong |= 1;
    if (open("/tmp/bb-sandbox-made", O_WRONLY | O_CREAT, 0600) >= 0) wrong |= 1;
    if (socket(AF_INET, SOCK_STREAM, 0) >= 0) wrong |= 2;
    if (fork() >= 0) wrong |= 4;  // a child that got through exits with the parent's bits
    if (write(spare, "x", 1) >= 0) wrong |= 8;
    if (mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) wrong |= 16;
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers' shadow memory takes the address space, so they run without the bound.
    try {
        std::vector<char> big(512u << 20, 'x');
        if (big[12345] == 'x') wrong |= 32;
    } catch (const std::bad_alloc&) {}
#endif
    // What a replay needs still works: memory, time, its own output.
    std::vector<int> some(1 << 20, 7);
    if (some.back() != 7 || write(STDERR_FILENO, "", 0) != 0) wrong |= 64;
    return wrong;
}

TEST(Sandbox, OnlyTheReplaysOwnCallsGetThrough) {
    int spare[2];
    ASSERT_EQ(pipe(spare), 0);
    const int status = bbtest::inChild(
        20, [&] { return sandboxed(spare[1]); }, 2048u << 20);
    close(spare[0]);
    close(spare[1]);
    EXPECT_EQ(status, 0) << "bits of what got through: 1 files, 2 network, 4 processes, 8 other descriptors, "
                            "16 executable memory, 32 memory past the bound, 64 the sandbox or the replay's own calls";
}

}  // namespace
