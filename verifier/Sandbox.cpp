#include "verifier/Sandbox.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace verifier {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the verifier's sandbox knows the system calls of x86_64 and aarch64"
#endif

constexpr std::uint32_t kNr = offsetof(struct seccomp_data, nr);
constexpr std::uint32_t kArchField = offsetof(struct seccomp_data, arch);
// The low 32 bits of argument n (little-endian).
constexpr std::uint32_t arg(int n) {
    return static_cast<std::uint32_t>(offsetof(struct seccomp_data, args) + 8 * n);
}

// What a headless replay calls once it runs: reading its input, writing its report and log,
// memory, time, signals' returns, locks, exiting.
const int kAllowed[] = {
    SYS_read,         SYS_close,        SYS_fstat,           SYS_lseek,
    SYS_brk,          SYS_munmap,       SYS_mremap,          SYS_madvise,
    SYS_futex,        SYS_rt_sigreturn, SYS_rt_sigprocmask,  SYS_sigaltstack,
    SYS_exit,         SYS_exit_group,   SYS_clock_gettime,   SYS_clock_getres,
    SYS_gettimeofday, SYS_getpid,       SYS_gettid,          SYS_sched_yield,
    SYS_getrandom,    SYS_nanosleep,    SYS_clock_nanosleep, SYS_restart_syscall,
    SYS_newfstatat,   SYS_membarrier,
#ifdef SYS_time
    SYS_time,
#endif
};

using Program = std::vector<sock_filter>;

void stmt(Program& p, std::uint16_t code, std::uint32_t k) {
    p.push_back(BPF_STMT(code, k));
}
// Jump `t` instructions on equal, `f` otherwise.
void jeq(Program& p, std::uint32_t k, std::uint8_t t, std::uint8_t f) {
    p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, k, t, f));
}

constexpr std::uint32_t kDeny = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

Program filter() {
    Program p;
    // Another architecture's calls (a 32-bit entry) mean other numbers: the process is killed.
    stmt(p, BPF_LD | BPF_W | BPF_ABS, kArchField);
    jeq(p, kArch, 1, 0);
    stmt(p, BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
    stmt(p, BPF_LD | BPF_W | BPF_ABS, kNr);
#if defined(__x86_64__)
    // The x32 calls of an x86_64 process.
    p.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    stmt(p, BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
#endif
    for (int nr : kAllowed) {
        jeq(p, static_cast<std::uint32_t>(nr), 0, 1);
        stmt(p, BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    }
    // write: only to its standard output and error (its pipes).
    jeq(p, SYS_write, 0, 5);
    stmt(p, BPF_LD | BPF_W | BPF_ABS, arg(0));
    jeq(p, STDOUT_FILENO, 2, 0);
    jeq(p, STDERR_FILENO, 1, 0);
    stmt(p, BPF_RET | BPF_K, kDeny);
    stmt(p, BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    // mmap and mprotect: never executable memory (a play must not become code).
    for (int nr : {SYS_mmap, SYS_mprotect}) {
        stmt(p, BPF_LD | BPF_W | BPF_ABS, kNr);
        jeq(p, static_cast<std::uint32_t>(nr), 0, 4);
        stmt(p, BPF_LD | BPF_W | BPF_ABS, arg(2));
        p.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 0, 1));
        stmt(p, BPF_RET | BPF_K, kDeny);
        stmt(p, BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    }
    stmt(p, BPF_RET | BPF_K, kDeny);
    return p;
}

bool limit(int resource, rlim_t value, const char* what, std::string& error) {
    rlimit r{};
    if (getrlimit(resource, &r) != 0) r.rlim_max = RLIM_INFINITY;
    const rlim_t soft = r.rlim_max != RLIM_INFINITY && r.rlim_max < value ? r.rlim_max : value;
    r.rlim_cur = soft;
    r.rlim_max = soft;
    if (setrlimit(resource, &r) == 0) return true;
    error = std::string("cannot limit ") + what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool enterSandbox(const SandboxLimits& limits, std::string& notes, std::string& error) {
    // Namespaces first (the filter would refuse unshare): no network at all where allowed.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        notes = std::string("no namespaces of its own (") + std::strerror(errno) +
                "): the system call filter alone keeps the replay off the network";
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's shadow takes terabytes of address space: its builds (the tests')
    // replay without the memory bound.
    notes += std::string(notes.empty() ? "" : "; ") + "no memory bound in a sanitizer build";
#else
    if (!limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes), "the memory", error)) return false;
#endif
    if (!limit(RLIMIT_CPU, limits.cpuSeconds, "the processor time", error) ||
        !limit(RLIMIT_CORE, 0, "core files", error) || !limit(RLIMIT_NPROC, 0, "new processes", error))
        return false;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        error = std::string("cannot drop new privileges: ") + std::strerror(errno);
        return false;
    }
    Program p = filter();
    sock_fprog prog{static_cast<unsigned short>(p.size()), p.data()};
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog, 0, 0) != 0) {
        error = std::string("cannot install the system call filter: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace verifier
