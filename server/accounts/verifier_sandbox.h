#pragma once
// Runs one program on one input in a child process that cannot reach the network, within CPU, wall-clock
// and address-space bounds, with no descriptor of the server's but its three standard ones: the replay
// verifier runs on what any client sends, so whatever it can be made to do stays inside these walls.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace server::accounts {

// A build with AddressSanitizer (the tests' sanitized build) runs programs that reserve terabytes of
// address space for their shadow memory: no address-space bound can hold them, so such a build sets none.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBoundsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBoundsAddressSpace = false;
#else
inline constexpr bool kBoundsAddressSpace = true;
#endif
#else
inline constexpr bool kBoundsAddressSpace = true;
#endif

struct SandboxLimits {
    int cpuSec = 10;                                 // CPU time; past it the kernel stops the child
    std::chrono::milliseconds wall{20000};           // past it the server kills the child
    std::size_t memoryBytes = 1024u * 1024u * 1024;  // RLIMIT_AS
    std::size_t outputBytes = 64 * 1024;             // stdout kept (and stderr up to 4 KiB); more kills it
    // Network isolation: a network namespace of its own (only a downed loopback in it) where the kernel
    // permits one, and a seccomp filter refusing every socket. Both by default; at least one must hold
    // or the program is not run. Tests switch either off to check the other alone.
    bool netNamespace = true;
    bool seccomp = true;
};

struct SandboxRun {
    enum class End { Exited, Signalled, TimedOut, TooMuchOutput, NotStarted, Cancelled };
    End end = End::NotStarted;
    int exitCode = -1;  // for Exited
    int signal = 0;     // for Signalled
    bool cpuExceeded = false;
    bool inNetNamespace = false;  // which isolation the child got
    bool underSeccomp = false;
    std::string out;
    std::string err;
    std::string error;  // for NotStarted: why
};

// `argv[0]` is the program's path (not searched). `input` is its standard input. Once `cancelFd` (when
// not -1) is readable, the program is killed and the run ends Cancelled.
SandboxRun RunSandboxed(const std::vector<std::string>& argv, const std::string& input,
                        const SandboxLimits& limits, int cancelFd = -1);

}  // namespace server::accounts
