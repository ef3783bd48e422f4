#include "compressor/process/Sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace quillmote::Compressor {

namespace {

[[noreturn]] void fail(const char* what, int error) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(error));
}

// Sanitizers reserve terabytes of address space for their shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool limitAddressSpace = false;
#else
constexpr bool limitAddressSpace = true;
#endif

void limitResources() {
    if (limitAddressSpace) {
        const rlimit memory{engineMemoryLimit, engineMemoryLimit};
        if (::setrlimit(RLIMIT_AS, &memory) != 0)
            fail("cannot limit the address space", errno);
    }
    // A crash leaves no image of what the hostile file made of the engine's memory.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0)
        fail("cannot refuse core dumps", errno);
}

// The program that started the engine waits for it on the thread that started it, so that
// thread's end is the program's: the engine goes with it, killed or not.
void endWithTheProgram() {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail("cannot end with the program", errno);
}

// Nothing the engine might still run (it is refused anyway) could gain a privilege; and
// seccomp needs it of a process without CAP_SYS_ADMIN.
void forgoNewPrivileges() {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        fail("cannot set no-new-privileges", errno);
}

// Denies every access to the file system that Landlock handles, with no exception: the
// engine works on descriptors opened before. A kernel without Landlock leaves this to the
// seccomp filter.
void denyFileSystem() {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return;
    landlock_ruleset_attr rules{};
    rules.handled_access_fs =
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
        LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
        LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
        LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
        LANDLOCK_ACCESS_FS_MAKE_SYM | (abi >= 2 ? LANDLOCK_ACCESS_FS_REFER : 0);
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &rules, sizeof rules, 0));
    if (ruleset < 0)
        fail("cannot make a Landlock ruleset", errno);
    const long restricted = ::syscall(SYS_landlock_restrict_self, ruleset, 0);
    const int error = errno;
    ::close(ruleset);
    if (restricted != 0)
        fail("cannot restrict the engine with Landlock", error);
}

struct ReleaseFilter {
    void operator()(scmp_filter_ctx filter) const { seccomp_release(filter); }
};

// What drawing pages on threads, allocating, and reading and writing the given descriptors
// take. Everything else fails with EPERM: opening a path, sockets, running a program,
// signalling another process.
constexpr int allowed[] = {
    SCMP_SYS(read),
    SCMP_SYS(write),
    SCMP_SYS(readv),
    SCMP_SYS(writev),
    SCMP_SYS(pread64),
    SCMP_SYS(pwrite64),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(fcntl),
    SCMP_SYS(ftruncate),
    // A file in memory for a candidate copy: no path, nothing outside the process.
    SCMP_SYS(memfd_create),
    SCMP_SYS(fsync),
    SCMP_SYS(fdatasync),
    SCMP_SYS(recvfrom),
    SCMP_SYS(sendto),
    SCMP_SYS(recvmsg),
    SCMP_SYS(sendmsg),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    SCMP_SYS(brk),
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(sched_yield),
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(sysinfo),
    SCMP_SYS(getrandom),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
};

void allow(scmp_filter_ctx filter, int call) {
    if (const int error = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0))
        fail("cannot allow a system call", -error);
}

template <typename... Conditions>
void allowWhen(scmp_filter_ctx filter, int call, Conditions... conditions) {
    if (const int error =
            seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, sizeof...(Conditions), conditions...))
        fail("cannot allow a system call", -error);
}

void filterSystemCalls() {
    const std::unique_ptr<void, ReleaseFilter> filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
    if (!filter)
        fail("cannot make a seccomp filter", ENOMEM);
    for (const int call : allowed)
        allow(filter.get(), call);
    // fstat on a descriptor, never stat on a path.
    allowWhen(filter.get(), SCMP_SYS(newfstatat), SCMP_A3(SCMP_CMP_EQ, AT_EMPTY_PATH));
    allowWhen(filter.get(), SCMP_SYS(statx), SCMP_A2(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH));
    // Threads, never processes: clone3's flags are out of a filter's reach, so it is refused
    // as a kernel without it would, and the C library falls back to clone.
    allowWhen(filter.get(), SCMP_SYS(clone), SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    if (const int error = seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0))
        fail("cannot refuse clone3", -error);
    // Signals to its own threads (abort, raise), and reading its own limits.
    allowWhen(filter.get(), SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid())));
    allowWhen(filter.get(), SCMP_SYS(prlimit64), SCMP_A0(SCMP_CMP_EQ, 0), SCMP_A2(SCMP_CMP_EQ, 0));
    if (const int error = seccomp_load(filter.get()))
        fail("cannot install the seccomp filter", -error);
}

}  // namespace

void enterSandbox() {
    limitResources();
    endWithTheProgram();
    forgoNewPrivileges();
    denyFileSystem();
    filterSystemCalls();
}

}  // namespace quillmote::Compressor
