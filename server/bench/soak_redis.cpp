/*
 * Stops a running redis-server with SIGTERM, keeps it down for a set time, launches a new one and
 * records when each stage happened. Start arms a timer; when it fires, the signal is sent and Poll
 * takes over, moving the step forward as the port stops or starts answering and re-arming the same
 * timer until it reaches Back or Failed. On Back it copies the shared counters, and Report later
 * subtracts those copies to show what the run achieved afterwards. The timer handlers hold a bare
 * this, so the object must outlive any pending wait.
 */
#include "soak_redis.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace soak {

namespace asio = boost::asio;
using std::chrono::milliseconds;

RedisRestart::RedisRestart(Context& ctx, RedisRestartOptions options)
    : ctx_(ctx), o_(std::move(options)), timer_(ctx.io) {}

void RedisRestart::Start() {
    start_ = std::chrono::steady_clock::now();
    timer_.expires_at(start_ + std::chrono::seconds(o_.atSec));
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        int pid = 0;
        std::ifstream(o_.pidFile) >> pid;
        // An unreadable pid file leaves pid at 0. The check comes before kill because zero or a
        // negative number would signal a whole group of processes instead of one.
        if (pid <= 0 || kill(pid, SIGTERM) != 0)
            return Fail("no redis-server to stop (pid file " + o_.pidFile + ")");
        stoppedAt_ = Seconds();
        step_ = Step::Stopping;
        stepAt_ = std::chrono::steady_clock::now();
        Poll();
    });
}

double RedisRestart::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Whether something accepts connections on the port (a plain connect on loopback: at once either way).
bool RedisRestart::Answers() const {
    asio::ip::tcp::socket socket(ctx_.io);
    boost::system::error_code ec;
    socket.connect({asio::ip::make_address(o_.host), static_cast<unsigned short>(o_.port)}, ec);
    return !ec;
}

void RedisRestart::Poll() {
    const auto now = std::chrono::steady_clock::now();
    const bool answers = Answers();
    switch (step_) {
        case Step::Stopping:
            if (!answers) {
                downAt_ = Seconds();
                step_ = Step::Down;
                // The down time counts from this poll, not from the SIGTERM: with downSec 3 and
                // the port found closed at 60.5 s, the launch comes at the first poll from 63.5 s
                // on.
                stepAt_ = now;
            } else if (now - stepAt_ > std::chrono::seconds(10)) {
                return Fail("redis-server still answered 10 s after SIGTERM");
            }
            break;
        case Step::Down:
            if (now - stepAt_ >= std::chrono::seconds(o_.downSec)) {
                // True only means that the fork worked. If the exec fails, nothing answers and the
                // Starting step runs into its 10 s limit.
                if (!Launch()) return Fail("could not start " + o_.executable);
                startedAt_ = Seconds();
                step_ = Step::Starting;
                stepAt_ = now;
            }
            break;
        case Step::Starting:
            if (answers) {
                backAt_ = Seconds();
                step_ = Step::Back;
                createsAtBack_ = ctx_.stats.createsByNode;
                deliveredAtBack_ = ctx_.stats.callsDelivered;
                return;
            }
            if (now - stepAt_ > std::chrono::seconds(10))
                return Fail("redis-server did not come back in 10 s");
            break;
        default:
            return;
    }
    // Reached only while the restart is under way; Back and both kinds of failure return earlier,
    // which ends the polling.
    timer_.expires_after(milliseconds(20));
    timer_.async_wait([this](boost::system::error_code ec) {
        if (!ec) Poll();
    });
}

bool RedisRestart::Launch() {
    const std::string port = std::to_string(o_.port);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A session of its own, so that it outlives the soak like the one the script started; and none of
        // the players' sockets, which would otherwise stay open in it after a player drops them.
        setsid();
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        const long limit = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < (limit > 0 ? limit : 65536); ++fd) close(static_cast<int>(fd));
        execl(o_.executable.c_str(), "redis-server", "--port", port.c_str(), "--bind", o_.host.c_str(),
              "--save", "", "--appendonly", "no", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    // setsid and exec keep the process id, so the pid from fork is the new server's own.
    std::ofstream(o_.pidFile, std::ios::trunc) << pid << "\n";
    return true;
}

void RedisRestart::Fail(const std::string& why) {
    step_ = Step::Failed;
    failure_ = why;
}

void RedisRestart::Report(std::vector<std::string>& failed) const {
    if (step_ == Step::Waiting) {
        std::printf("redis: not restarted (the run ended first)\n");
        failed.push_back("the run ended before the Redis restart");
        return;
    }
    if (step_ == Step::Failed) {
        std::printf("redis: restart failed: %s\n", failure_.c_str());
        failed.push_back("Redis restart: " + failure_);
        return;
    }
    if (step_ != Step::Back) {
        failed.push_back("the Redis restart did not finish");
        return;
    }
    std::printf(
        "redis: SIGTERM at %.1f s, gone at %.1f s, started again at %.1f s, answering at %.1f s; after it",
        stoppedAt_, downAt_, startedAt_, backAt_);
    for (std::size_t node = 0; node < ctx_.stats.createsByNode.size(); ++node) {
        // With 40 rooms at the snapshot and 55 now, 15 were made since; zero on any node fails the
        // run. Both vectors are indexed by node, so createsByNode must not grow after the
        // snapshot.
        const std::uint64_t made = ctx_.stats.createsByNode[node] - createsAtBack_[node];
        std::printf(" %llu rooms created on node %zu,", static_cast<unsigned long long>(made), node + 1);
        if (made == 0)
            failed.push_back("no room was created on node " + std::to_string(node + 1) +
                             " after Redis came back");
    }
    std::printf(" %llu calls delivered\n",
                static_cast<unsigned long long>(ctx_.stats.callsDelivered - deliveredAtBack_));
}

}  // namespace soak
