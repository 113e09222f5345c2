#include "accounts/verifier_sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace server::accounts {

namespace {

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kAuditArch = 0;  // no filter: the namespace alone must hold
#endif

constexpr std::size_t kErrBytes = 4096;
constexpr unsigned char kNetNamespace = 1;
constexpr unsigned char kSeccomp = 2;
// The child's own descriptor for telling the parent how it went; closed by its exec.
constexpr int kStatusFd = 3;

// Refuses every socket (and io_uring, which can open sockets of its own) with EACCES; a call of another
// architecture's numbering ends the process, so that no other entry point opens one either.
std::vector<sock_filter> NoSocketFilter() {
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        // x32 calls carry this bit.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return f;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Everything from `first` up; only async-signal-safe calls (it runs between fork and exec).
void CloseFrom(int first) {
    if (syscall(SYS_close_range, first, ~0u, 0) == 0) return;
    rlimit files{};
    const rlim_t top =
        getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY ? files.rlim_cur : 65536;
    for (int fd = first; fd < static_cast<int>(top); ++fd) close(fd);
}

void WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The child between fork and exec: async-signal-safe calls only, no allocation.
[[noreturn]] void BecomeSandboxed(char* const* argv, int input, int out, int err, int status,
                                  const SandboxLimits& limits, const sock_fprog* filter, pid_t parent) {
    setpgid(0, 0);  // its own group, so that whatever it starts is killed with it
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (status != kStatusFd && dup2(status, kStatusFd) < 0) _exit(127);
    fcntl(kStatusFd, F_SETFD, FD_CLOEXEC);
    CloseFrom(kStatusFd + 1);

    const rlim_t memory = limits.memoryBytes;
    const rlimit as{memory, memory};
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSec), static_cast<rlim_t>(limits.cpuSec) + 1};
    const rlimit core{0, 0};
    if ((kBoundsAddressSpace && setrlimit(RLIMIT_AS, &as) != 0) || setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        setrlimit(RLIMIT_CORE, &core) != 0) {
        _exit(127);
    }

    unsigned char got = 0;
    if (limits.netNamespace) {
        // Without the privilege for a plain one, a user namespace may still give it (unprivileged
        // user namespaces, where the kernel allows them).
        if (unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) got |= kNetNamespace;
    }
    if (limits.seccomp && filter) {
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, filter) == 0) {
            got |= kSeccomp;
        }
    }
    WriteAll(kStatusFd, &got, 1);
    if (got == 0) _exit(127);  // never run without one of the two
    static char* const kNoEnvironment[] = {nullptr};
    execve(argv[0], argv, kNoEnvironment);
    const int e = errno;
    WriteAll(kStatusFd, &e, sizeof e);
    _exit(127);
}

bool Append(int fd, std::string& to, std::size_t cap, bool& over) {
    char buf[8192];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    const std::size_t room = cap > to.size() ? cap - to.size() : 0;
    to.append(buf, std::min(room, static_cast<std::size_t>(n)));
    if (static_cast<std::size_t>(n) > room) over = true;
    return true;
}

}  // namespace

SandboxRun RunSandboxed(const std::vector<std::string>& args, const std::string& input,
                        const SandboxLimits& limits, int cancelFd) {
    SandboxRun run;
    if (args.empty()) {
        run.error = "no program";
        return run;
    }
    // Everything the child needs is made before the fork: it may not allocate afterwards.
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<sock_filter> filter = NoSocketFilter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    // The input in a memory file: the child reads it at its own pace, and no pipe can fill up.
    int in = static_cast<int>(syscall(SYS_memfd_create, "replay", MFD_CLOEXEC));
    int out[2] = {-1, -1}, err[2] = {-1, -1}, status[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&in, &out[0], &out[1], &err[0], &err[1], &status[0], &status[1]}) CloseQuietly(*fd);
    };
    if (in < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) {
        run.error = std::string("pipes: ") + std::strerror(errno);
        closeAll();
        return run;
    }
    WriteAll(in, input.data(), input.size());
    lseek(in, 0, SEEK_SET);

    const pid_t parent = getpid();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        run.error = std::string("fork: ") + std::strerror(errno);
        closeAll();
        return run;
    }
    if (pid == 0)
        BecomeSandboxed(argv.data(), in, out[1], err[1], status[1], limits, kAuditArch ? &program : nullptr,
                        parent);
    setpgid(pid, pid);  // as the child does itself: whichever comes first
    CloseQuietly(in);
    CloseQuietly(out[1]);
    CloseQuietly(err[1]);
    CloseQuietly(status[1]);

    // The isolation it got, then its exec's errno if exec failed; nothing more once exec succeeded.
    unsigned char report[1 + sizeof(int)];
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = read(status[0], report + got, sizeof report - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof report) break;
    }
    CloseQuietly(status[0]);
    if (got >= 1) {
        run.inNetNamespace = (report[0] & kNetNamespace) != 0;
        run.underSeccomp = (report[0] & kSeccomp) != 0;
    }
    auto reap = [&](int options, rusage* usage) {
        int st = 0;
        for (;;) {
            const pid_t r = wait4(pid, &st, options, usage);
            if (r < 0 && errno == EINTR) continue;
            return r == pid ? std::optional<int>(st) : std::nullopt;
        }
    };
    if (got != 1 || report[0] == 0) {
        kill(pid, SIGKILL);
        reap(0, nullptr);
        int e = 0;
        if (got == sizeof report) std::memcpy(&e, report + 1, sizeof e);
        run.error = got == 0         ? "the sandbox could not be set up"
                    : report[0] == 0 ? "neither a network namespace nor a seccomp filter was permitted"
                                     : std::string("cannot run ") + args[0] + ": " + std::strerror(e);
        CloseQuietly(out[0]);
        CloseQuietly(err[0]);
        return run;
    }

    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = start + limits.wall;
    bool exited = false, overflow = false, errOverflow = false, cancelled = false;
    int waitStatus = 0;
    rusage usage{};
    while (out[0] >= 0 || err[0] >= 0 || !exited) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        pollfd fds[4];
        int n = 0;
        if (cancelFd >= 0) fds[n++] = {cancelFd, POLLIN, 0};
        if (out[0] >= 0) fds[n++] = {out[0], POLLIN, 0};
        if (err[0] >= 0) fds[n++] = {err[0], POLLIN, 0};
        if (!exited && pidfd >= 0) fds[n++] = {pidfd, POLLIN, 0};
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (!exited && pidfd < 0) wait = std::min<long long>(wait, 20);  // no pidfd: look now and then
        const int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < n && ready > 0; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == pidfd) continue;
            if (fds[i].fd == cancelFd) {
                cancelled = true;
                break;
            }
            int& fd = fds[i].fd == out[0] ? out[0] : err[0];
            const bool isOut = &fd == &out[0];
            if (!Append(fd, isOut ? run.out : run.err, isOut ? limits.outputBytes : kErrBytes,
                        isOut ? overflow : errOverflow)) {
                CloseQuietly(fd);
            }
        }
        if (overflow || cancelled) break;
        siginfo_t info{};
        if (!exited && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            // Whatever it left behind must not hold its pipes open. It is not reaped yet, so its
            // group's id cannot have gone to another process.
            kill(-pid, SIGKILL);
            if (const auto st = reap(0, &usage)) waitStatus = *st;
            exited = true;
            CloseQuietly(pidfd);
        }
    }
    if (!exited) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        if (const auto st = reap(0, &usage)) waitStatus = *st;
    }
    CloseQuietly(pidfd);
    CloseQuietly(out[0]);
    CloseQuietly(err[0]);

    const double cpuSec = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (cancelled) {
        run.end = SandboxRun::End::Cancelled;
    } else if (overflow) {
        run.end = SandboxRun::End::TooMuchOutput;
    } else if (!exited) {
        run.end = SandboxRun::End::TimedOut;
    } else if (WIFEXITED(waitStatus)) {
        run.end = SandboxRun::End::Exited;
        run.exitCode = WEXITSTATUS(waitStatus);
    } else {
        run.end = SandboxRun::End::Signalled;
        run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    }
    run.cpuExceeded = run.signal == SIGXCPU || (run.signal == SIGKILL && cpuSec >= limits.cpuSec);
    return run;
}

}  // namespace server::accounts
