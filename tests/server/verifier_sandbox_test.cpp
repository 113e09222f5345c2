// The verifier's sandbox, with a probe program that tries what a subverted verifier would.
#include "accounts/verifier_sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using server::accounts::RunSandboxed;
using server::accounts::SandboxLimits;
using server::accounts::SandboxRun;

// Runs a probe program under chosen limits and checks how the run ended, what it printed and which
// walls stood around it. A test names a behaviour in the first argument, Probe hands it to
// RunSandboxed, and Answer reads the output that comes back in the SandboxRun as JSON. How the run
// ended is checked before the answer is trusted, because output means little if the probe never
// started or was stopped. The network cases also keep a real listener outside the sandbox, so that
// a refused connection is seen from both ends.
SandboxRun Probe(const std::vector<std::string>& args, const SandboxLimits& limits = {},
                 const std::string& input = {}) {
    std::vector<std::string> argv{BUBBLES_SANDBOX_PROBE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunSandboxed(argv, input, limits);
}

// With exceptions off, output that is not JSON gives a discarded value instead of throwing, and
// contains() on it is false.
json Answer(const SandboxRun& run) { return json::parse(run.out, nullptr, false); }

// Whether this machine lets a process make a network namespace (root, or unprivileged user namespaces).
bool NamespacesPermitted() {
    // The attempt is made in a child because unshare changes the process that calls it; the test
    // process must stay in its own namespaces.
    const pid_t pid = fork();
    // The first unshare needs privilege; the second makes a user namespace along with it, which
    // grants that privilege inside. _exit skips the exit handlers and buffered output copied from
    // the parent.
    if (pid == 0) _exit(unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

TEST(VerifierSandboxTest, TheWholeInputArrivesAndTheAnswerComesBack) {
    const std::string input(256 * 1024, 'r');  // more than a pipe holds
    const SandboxRun run = Probe({"echo"}, {}, input);
    ASSERT_EQ(run.end, SandboxRun::End::Exited) << run.error;
    EXPECT_EQ(run.exitCode, 0);
    // The probe counts what it read, so a write cut short at the pipe's capacity would give less
    // than 262144.
    EXPECT_EQ(Answer(run)["bytes"], input.size());
}

struct Isolation {
    const char* name;
    bool netNamespace;
    bool seccomp;
};

class SandboxNetworkTest : public ::testing::TestWithParam<Isolation> {};

TEST_P(SandboxNetworkTest, AProgramThatTriesToConnectCannot) {
    const Isolation iso = GetParam();
    // Only the namespace-only case depends on the machine. With both walls asked for, the checks
    // below rest on seccomp, so that case runs everywhere.
    if (iso.netNamespace && !iso.seccomp && !NamespacesPermitted()) {
        GTEST_SKIP() << "this machine permits no network namespace";
    }
    // A listener the probe would reach if it had the network.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one; getsockname below reads it back
    // for the probe.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);

    // The case without walls first proves that the listener can be reached, otherwise a refusal in
    // the other cases would show nothing.
    if (!iso.netNamespace && !iso.seccomp) {
        // Outside the sandbox the probe does reach it ...
        const std::string command =
            std::string(BUBBLES_SANDBOX_PROBE_EXE) + " connect " + std::to_string(port);
        FILE* direct = popen(command.c_str(), "r");
        ASSERT_NE(direct, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof line, direct), nullptr);
        pclose(direct);
        EXPECT_TRUE(json::parse(line, nullptr, false).contains("connected")) << line;
        // ... and the sandbox never runs it without one of its two walls.
        SandboxLimits open;
        open.netNamespace = false;
        open.seccomp = false;
        const SandboxRun run = Probe({"connect", std::to_string(port)}, open);
        EXPECT_EQ(run.end, SandboxRun::End::NotStarted) << "ran without any network isolation";
        // The direct run's connection may still be queued on the listener, so this case leaves
        // before the check for an empty queue.
        close(listener);
        return;
    }
    SandboxLimits limits;
    limits.netNamespace = iso.netNamespace;
    limits.seccomp = iso.seccomp;
    const SandboxRun run = Probe({"connect", std::to_string(port)}, limits);
    ASSERT_EQ(run.end, SandboxRun::End::Exited) << run.error;
    // The probe must live to report the refusal with its own exit code; being killed for the
    // attempt would fail the check above.
    EXPECT_EQ(run.exitCode, 4) << run.out;
    EXPECT_FALSE(Answer(run).contains("connected"));
    EXPECT_TRUE(iso.seccomp ? run.underSeccomp : run.inNetNamespace);
    // The probe has ended: a connection it made would be waiting here.
    EXPECT_LT(accept(listener, nullptr, nullptr), 0);
    // The listener is non-blocking, so EAGAIN means an empty queue, while another error would mean
    // that accept failed for a different reason.
    EXPECT_EQ(errno, EAGAIN);
    close(listener);
}

// The last argument turns each name into the test's suffix, as in
// AProgramThatTriesToConnectCannot/SeccompOnly.
INSTANTIATE_TEST_SUITE_P(Isolations, SandboxNetworkTest,
                         ::testing::Values(Isolation{"Both", true, true},
                                           Isolation{"NamespaceOnly", true, false},
                                           Isolation{"SeccompOnly", false, true},
                                           Isolation{"None", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerifierSandboxTest, OnlyTheStandardDescriptorsAreInherited) {
    // One the server holds without close-on-exec, as a library might.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    const SandboxRun run = Probe({"fds"});
    // Closed only after the run, so that the descriptor was open when the probe was started.
    close(stray);
    ASSERT_EQ(run.end, SandboxRun::End::Exited) << run.error;
    EXPECT_EQ(Answer(run)["fds"], json::array({0, 1, 2}));
}

TEST(VerifierSandboxTest, BoundsEndWhatRunsTooLongOrTooLarge) {
    SandboxLimits limits;
    limits.cpuSec = 1;
    limits.wall = std::chrono::milliseconds(1500);
    // 256u << 20 is 268435456 bytes, the 256 MiB that the last check compares with.
    limits.memoryBytes = 256u << 20;

    const SandboxRun spin = Probe({"spin"}, [&] {
        SandboxLimits l = limits;
        l.wall = std::chrono::seconds(30);  // the CPU bound ends it, not the clock
        return l;
    }());
    EXPECT_EQ(spin.end, SandboxRun::End::Signalled);
    EXPECT_TRUE(spin.cpuExceeded);

    // Here the limits apply unchanged, so the 1500 ms wall clock is what ends the run.
    const SandboxRun hang = Probe({"hang"}, limits);
    EXPECT_EQ(hang.end, SandboxRun::End::TimedOut);

    const SandboxRun flood = Probe({"flood"}, limits);
    EXPECT_EQ(flood.end, SandboxRun::End::TooMuchOutput);
    // What was read before the stop is kept, but never beyond the bound.
    EXPECT_LE(flood.out.size(), limits.outputBytes);

    // Without an address-space bound (a sanitized build) the eater would take the machine's memory.
    if (!server::accounts::kBoundsAddressSpace) GTEST_SKIP() << "no address-space bound in this build";
    const SandboxRun eat = Probe({"eat"}, limits);
    ASSERT_EQ(eat.end, SandboxRun::End::Exited);
    // The bound makes an allocation fail inside the probe, which then exits by itself and reports
    // how far it got.
    EXPECT_EQ(eat.exitCode, 3) << eat.out;
    EXPECT_LE(Answer(eat)["refusedAfterMiB"].get<int>(), 256);
}

TEST(VerifierSandboxTest, WhatTheProgramLeavesBehindDoesNotHoldTheAnswer) {
    SandboxLimits limits;
    limits.wall = std::chrono::seconds(60);
    const SandboxRun run = Probe({"abandon"}, limits);
    // The run ends with the probe's own exit; waiting for what it left behind could use up the
    // wall time and end as TimedOut.
    EXPECT_EQ(run.end, SandboxRun::End::Exited);
    EXPECT_EQ(Answer(run)["left"], true);
}

TEST(VerifierSandboxTest, AMissingProgramIsNotStarted) {
    // Calls RunSandboxed directly, since Probe always puts the real probe's path first.
    const SandboxRun run = RunSandboxed({"/nonexistent/bubbles-verify", "-"}, "{}", {});
    EXPECT_EQ(run.end, SandboxRun::End::NotStarted);
    EXPECT_NE(run.error.find("/nonexistent/bubbles-verify"), std::string::npos) << run.error;
}

}  // namespace
