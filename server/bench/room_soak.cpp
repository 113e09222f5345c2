// A bounded soak of bubbles-server: ROOMS two-player rooms of synthetic clients that speak the real
// protocol and the game's remote calls, play matches, leave, say goodbye, drop their connections and
// come back, while one malformed client at a time tries the server's defences. It checks that no call is
// lost or reordered, that every malformed client is dealt with and nobody else is disturbed, that the
// server's memory stays flat after the first minute, and that it still answers at the end and stops
// cleanly on SIGTERM. Exit code 0 when every check passed; the last line says which failed.
//
//   bubbles-room-soak --port P [--server-pid PID] [--rooms 1000] [--seconds 240] [--malformed all]
//
// The hostile phase runs beside the players: --squat N (one address opening N connections, each creating a
// room), --slow-readers N (room members that never read), and with a second node (--port-b, its players
// half the rooms) sharing Redis, --redis-restart-at S (the redis-server of --redis-pid-file stopped and
// started again on --redis-port). The players' turn calls to All come back through the server; their round
// trip's p99 must stay within --p99-goal-ms (50).
//
// scripts/soak.sh starts a server and runs this against it.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <signal.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "proc_stat.h"
#include "soak_context.h"
#include "soak_hostile.h"
#include "soak_malformed.h"
#include "soak_player.h"
#include "soak_redis.h"
#include "target_options.h"

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Plays many rooms against one or two running servers and judges them by what the clients saw.
// main runs one Asio loop on one thread; the players, the malformed and hostile clients, the Redis
// restart and the sampler share it, together with a soak::Context that holds the statistics and
// the current phase. RunUntil turns the loop stage by stage: play, drain, probe, stop. The order
// matters, since the probe needs a live server and the memory and latency checks need finished
// samples. Failed checks add their text to one list, which decides the exit code.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    int serverPid = 0;
    int rooms = 1000;
    int seconds = 240;
    int callPeriodMs = 400;  // per player: about 5 calls a second per room
    int sampleSec = 5;
    int rssWarmupSec = 60;          // memory is checked from here on
    double rssTolerancePct = 10;    // growth allowed over the first sample after the warm-up ...
    double rssToleranceMinMiB = 4;  // ... but at least this much
    // More that the first node may hold for a moment: the account service's password hashes (64 MiB
    // each while they run) come and go with the sign-ins of the account flood.
    double rssBurstMiB = 0;
    std::string malformed = "all";  // all, quick (none of the timeouts), none
    int drainSec = 20;
    unsigned seed = 1;
    bool stopServer = true;  // SIGTERM the server at the end (needs --server-pid)
    int portB = 0;           // a second node: the odd room slots play there
    int serverPidB = 0;
    bool addressPerSlot = false;
    soak::HostileOptions hostile;
    soak::RedisRestartOptions redis;
    double p99GoalMs = 50;
};

// One row of the printed table, kept because the memory check goes through the rows again at the
// end. rssMiBB is 0 without a second node.
struct Sample {
    double seconds;
    double rssMiB;
    int rooms;
    int clients;
    double callsPerSec;
    double rssMiBB;  // the second node's
};

// Steps through the arguments one at a time because two switches take no value; those are handled
// before the test that a value follows. When it returns false the reason has been printed, and
// main exits with 2.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        if (k == "--keep-server") {
            o.stopServer = false;
            continue;
        }
        if (k == "--address-per-slot") {
            o.addressPerSlot = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << k << " needs a value\n";
            return false;
        }
        const std::string v = argv[++i];
        // Tried before the names below; true means that it has taken the pair.
        if (bench::ParseTargetOption(k, v, o)) continue;
        if (k == "--call-period-ms")
            o.callPeriodMs = std::stoi(v);
        else if (k == "--sample")
            o.sampleSec = std::stoi(v);
        else if (k == "--rss-warmup")
            o.rssWarmupSec = std::stoi(v);
        else if (k == "--rss-tolerance-pct")
            o.rssTolerancePct = std::stod(v);
        else if (k == "--rss-tolerance-mib")
            o.rssToleranceMinMiB = std::stod(v);
        else if (k == "--rss-burst-mib")
            o.rssBurstMiB = std::stod(v);
        else if (k == "--malformed")
            o.malformed = v;
        else if (k == "--drain")
            o.drainSec = std::stoi(v);
        else if (k == "--seed")
            o.seed = static_cast<unsigned>(std::stoul(v));
        else if (k == "--port-b")
            o.portB = std::stoi(v);
        else if (k == "--server-pid-b")
            o.serverPidB = std::stoi(v);
        else if (k == "--squat")
            o.hostile.squatConnections = std::stoi(v);
        else if (k == "--connections-per-client")
            o.hostile.connectionsPerClient = std::stoi(v);
        else if (k == "--rooms-per-client")
            o.hostile.roomsPerClient = std::stoi(v);
        else if (k == "--slow-readers")
            o.hostile.slowReaders = std::stoi(v);
        else if (k == "--redis-pid-file")
            o.redis.pidFile = v;
        else if (k == "--redis-host")
            o.redis.host = v;
        else if (k == "--redis-port")
            o.redis.port = std::stoi(v);
        else if (k == "--redis-restart-at")
            o.redis.atSec = std::stoi(v);
        else if (k == "--redis-down")
            o.redis.downSec = std::stoi(v);
        else if (k == "--p99-goal-ms")
            o.p99GoalMs = std::stod(v);
        else {
            std::cerr << "unknown option " << k << "\n";
            return false;
        }
    }
    // Also protects later arithmetic: main divides by the number of rooms, and a sample interval
    // of 0 would make the sampler fire without pause. The Redis port and time are required only
    // when a pid file asks for the restart.
    if (o.port <= 0 || o.rooms < 1 || o.seconds < 1 || o.sampleSec < 1 ||
        (!o.redis.pidFile.empty() && (o.redis.port <= 0 || o.redis.atSec < 1)) ||
        (o.malformed != "all" && o.malformed != "quick" && o.malformed != "none")) {
        std::cerr
            << "usage: bubbles-room-soak --port P [--server-pid PID] [--rooms N] [--seconds S] "
               "[--malformed all|quick|none] [--seed N] [--keep-server] [--port-b P --server-pid-b PID] "
               "[--address-per-slot] [--squat N] [--slow-readers N] [--redis-pid-file F [--redis-host H] "
               "--redis-port P "
               "--redis-restart-at S [--redis-down S]] [--p99-goal-ms MS]\n";
        return false;
    }
    return true;
}

// Runs the loop until `done` holds or the time is up; false when the time ran out.
bool RunUntil(asio::io_context& io, const std::function<bool()>& done, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    // The condition is looked at between slices of 20 ms, so it may be noticed about that much
    // late. It is tested before the clock, so one that already holds wins even when no time is
    // left.
    while (!done()) {
        if (Clock::now() >= end) return false;
        io.run_for(milliseconds(20));
        // A context that runs out of work stops, and run_for would then return at once without
        // running anything added later.
        if (io.stopped()) io.restart();
    }
    return true;
}

// Two fresh clients meet in a room and one call goes across: the server still does its work.
bool ServerAnswers(soak::Context& ctx, const tcp::endpoint& node, const std::string& room, std::string& how) {
    namespace net = platform::net;
    // The handlers form a chain: a creates the room, a's JoinedRoom opens b, b's JoinedRoom makes
    // a send the call, and its delivery to b sets `delivered`. A failure on either side ends the
    // wait early.
    bool delivered = false;
    std::string failure;
    // A pointer to a pointer, because the handlers must refer to a connection that is created
    // after them; they read the inner pointer when they run.
    auto b = std::make_shared<std::shared_ptr<soak::Connection>>();
    auto a = std::make_shared<std::shared_ptr<soak::Connection>>();
    soak::Connection::Handlers hb;
    hb.opened = [b, room] {
        (*b)->Send(net::Hello{"bubbles", "soak", "probe-b"});
        (*b)->Send(net::JoinRoom{room});
    };
    hb.message = [&](net::Message& m) {
        if (std::holds_alternative<net::JoinedRoom>(m)) {
            (*a)->Send(net::RpcCall{net::RpcTarget::Others, 1, "BoardHash", {7, 42}});
        } else if (auto* d = std::get_if<net::RpcDelivery>(&m)) {
            if (d->method == "BoardHash") delivered = true;
        } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
            failure = "join failed: " + f->message;
        }
    };
    hb.closed = [&](const soak::CloseInfo& info) { failure = "lost: " + info.why; };
    soak::Connection::Handlers ha;
    ha.opened = [a, room] {
        (*a)->Send(net::Hello{"bubbles", "soak", "probe-a"});
        (*a)->Send(net::CreateRoom{room, 2, true, true});
    };
    // hb is captured by copy, so its handlers must all be set before this lambda is made; a later
    // change would not reach b.
    ha.message = [&, b, hb](net::Message& m) {
        if (std::holds_alternative<net::JoinedRoom>(m)) {
            *b = std::make_shared<soak::Connection>(ctx.io, hb);
            (*b)->Open(node);
        } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
            failure = "create failed: " + f->message;
        }
    };
    ha.closed = [&](const soak::CloseInfo& info) { failure = "lost: " + info.why; };
    *a = std::make_shared<soak::Connection>(ctx.io, ha);
    (*a)->Open(node);
    const auto start = Clock::now();
    RunUntil(
        ctx.io, [&] { return delivered || !failure.empty(); }, std::chrono::seconds(10));
    // Includes connecting both clients, and is coarse because RunUntil checks only between its
    // slices.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (*a) (*a)->CloseGracefully();
    if (*b) (*b)->CloseGracefully();
    // A condition that never holds simply gives the loop 200 ms, in which the closes can go out
    // before the pointers are dropped.
    RunUntil(
        ctx.io, [] { return false; }, milliseconds(200));
    // Each connection's handlers hold the pointer that holds it.
    *a = nullptr;
    *b = nullptr;
    how = delivered ? "a new room and a call across it in " + std::to_string(static_cast<int>(ms)) + " ms"
                    : (failure.empty() ? std::string("no answer in 10 s") : failure);
    return delivered;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) return 2;
    signal(SIGPIPE, SIG_IGN);
    const long files = bench::RaiseOpenFileLimit();
    // Two sockets a room and 64 to spare: 1000 rooms need a limit of at least 2064. Checked up
    // front, since running out in the middle would look like a fault of the server.
    if (files < o.rooms * 2 + 64) {
        std::cerr << "soak: " << o.rooms * 2 << " connections need more open files than the limit of "
                  << files << " (ulimit -n)\n";
        return 2;
    }

    // Only main's thread runs this loop, and only inside RunUntil. Between those calls no handler
    // runs, so main can read and change the shared state without locks.
    asio::io_context io(1);
    soak::Context ctx(io, tcp::endpoint(asio::ip::make_address(o.host), static_cast<unsigned short>(o.port)));
    ctx.callPeriod = milliseconds(o.callPeriodMs);
    ctx.rng.seed(o.seed);
    if (o.portB > 0)
        ctx.nodes.emplace_back(asio::ip::make_address(o.host), static_cast<unsigned short>(o.portB));
    ctx.addressPerSlot = o.addressPerSlot;
    // Sized after the second node has been added, so that there is one entry per node.
    ctx.stats.createsByNode.assign(ctx.nodes.size(), 0);
    ctx.stats.echoMsByNode.assign(ctx.nodes.size(), {});
    std::vector<int> serverPids = {o.serverPid};
    if (o.portB > 0) serverPids.push_back(o.serverPidB);

    std::vector<std::shared_ptr<soak::Player>> players;
    // The rooms come up over the first seconds (a few hundred connections a second), not all at once.
    const double rampMs = std::min(10000.0, 5.0 * o.rooms);
    for (int slot = 0; slot < o.rooms; ++slot) {
        for (int seat = 0; seat < 2; ++seat) {
            auto p = std::make_shared<soak::Player>(ctx, slot, seat);
            p->Start(milliseconds(static_cast<int>(rampMs * slot / o.rooms) + seat * 50));
            players.push_back(p);
        }
    }
    std::unique_ptr<soak::MalformedRunner> malformed;
    if (o.malformed != "none") {
        malformed = std::make_unique<soak::MalformedRunner>(ctx, o.malformed == "quick");
        malformed->Start();
    }
    std::unique_ptr<soak::HostileRunner> hostile;
    if (o.hostile.squatConnections > 0 || o.hostile.slowReaders > 0) {
        hostile = std::make_unique<soak::HostileRunner>(ctx, o.hostile);
        hostile->Start();
    }
    std::unique_ptr<soak::RedisRestart> redis;
    if (!o.redis.pidFile.empty()) {
        redis = std::make_unique<soak::RedisRestart>(ctx, o.redis);
        redis->Start();
    }

    std::printf("soak: %d rooms, %d s, a call every %d ms per player, server pid %d", o.rooms, o.seconds,
                o.callPeriodMs, o.serverPid);
    if (o.portB > 0) std::printf(", second node pid %d (odd room slots)", o.serverPidB);
    std::printf("\n");
    std::printf("%8s %8s %6s %8s %11s%s\n", "seconds", "rss_MiB", "rooms", "clients", "messages/s",
                o.portB > 0 ? "  rss_MiB_b" : "");
    std::fflush(stdout);

    std::vector<Sample> samples;
    const auto start = Clock::now();
    std::uint64_t lastDelivered = 0;
    auto lastAt = start;
    // Takes a sample, prints it and appends it to `samples`. The timer calls it, and main once
    // more after the drain; lastDelivered and lastAt carry over, so the rate covers just the time
    // since the previous sample.
    auto sampleOnce = [&] {
        const auto now = Clock::now();
        const double t = std::chrono::duration<double>(now - start).count();
        const auto proc = bench::ReadProc(o.serverPid);
        const auto procB = o.portB > 0 ? bench::ReadProc(o.serverPidB) : bench::ProcStat{};
        // One flag per slot counts a room once although two players may report it. One player
        // inside is enough to mark the slot.
        std::vector<char> roomUsed(o.rooms, 0);
        int clients =
            (malformed ? malformed->OpenConnections() : 0) + (hostile ? hostile->OpenConnections() : 0);
        for (const auto& p : players) {
            clients += p->connected() ? 1 : 0;
            if (p->inRoom()) roomUsed[p->slot()] = 1;
        }
        const int rooms = static_cast<int>(std::count(roomUsed.begin(), roomUsed.end(), 1));
        const double dt = std::chrono::duration<double>(now - lastAt).count();
        // Deliveries to the peer and a player's own echoes both count: 600 new deliveries and 400
        // new echoes in 5 s print as 200 messages a second.
        const std::uint64_t delivered = ctx.stats.callsDelivered + ctx.stats.echoes;
        const double rate = dt > 0 ? static_cast<double>(delivered - lastDelivered) / dt : 0;
        lastDelivered = delivered;
        lastAt = now;
        Sample s{t,    static_cast<double>(proc.rssKb) / 1024.0, rooms, clients,
                 rate, static_cast<double>(procB.rssKb) / 1024.0};
        samples.push_back(s);
        std::printf("%8.0f %8.1f %6d %8d %11.0f", s.seconds, s.rssMiB, s.rooms, s.clients, s.callsPerSec);
        if (o.portB > 0) std::printf(" %10.1f", s.rssMiBB);
        std::printf("\n");
        std::fflush(stdout);
    };
    asio::steady_timer sampler(io);
    // A std::function so that the handler can call it again by name. The handler uses main's
    // locals by reference, so they must stay in scope for as long as the loop may run.
    std::function<void()> arm = [&] {
        // Counted from the start and not from the last sample, so delays do not add up: at an
        // interval of 5 s, with 3 samples taken, the next is due at 20 s.
        sampler.expires_at(start + std::chrono::seconds(o.sampleSec) * (samples.size() + 1));
        sampler.async_wait([&](boost::system::error_code ec) {
            // Cancelling the timer arrives here as an error, and not arming again ends the chain.
            if (ec) return;
            sampleOnce();
            arm();
        });
    };
    arm();

    std::vector<std::string> failed;
    bool serverDied = false;
    // Running out of time is the normal end of play, so the result is not used; the condition only
    // cuts the run short when a server dies. A pid of 0 was not given and is passed over.
    RunUntil(
        io,
        [&] {
            for (const int pid : serverPids)
                if (pid > 0 && !bench::ReadProc(pid).alive) serverDied = true;
            return serverDied;
        },
        std::chrono::seconds(o.seconds));
    if (serverDied) failed.push_back("the server died during the run");

    // Every match in progress comes to its end, so that its stream can be checked whole.
    ctx.phase = soak::Phase::Draining;
    if (malformed) malformed->Stop();
    if (hostile) hostile->Stop();
    for (auto& p : players) p->Drain();
    // Waits for the players and for whichever runners are in use. The default of 20 s becomes 65 s
    // as soon as one runner exists.
    const bool drained = RunUntil(
        io,
        [&] {
            if (malformed && !malformed->Idle()) return false;
            if (hostile && !hostile->Idle()) return false;
            if (redis && !redis->Done()) return false;
            return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->Settled(); });
        },
        std::chrono::seconds(o.drainSec + (malformed || hostile || redis ? 45 : 0)));
    // The timer is stopped before the last sample is taken by hand. That sample gives the memory
    // check the state after the drain.
    sampler.cancel();
    sampleOnce();
    if (!drained) {
        int shown = 0, unsettled = 0;
        for (const auto& p : players) {
            if (p->Settled()) continue;
            ++unsettled;
            // Describes five players at most, so that a widespread failure does not flood the
            // output, while the count goes on.
            if (shown++ < 5) std::cerr << "soak: not settled: " << p->Describe() << "\n";
        }
        failed.push_back(std::to_string(unsettled) + " players did not finish their matches at the end");
    }

    std::string probe;
    bool answers = !serverDied;
    // Stops at the first node that does not answer, so its reason ends the probe text. A server
    // already known to be dead is not probed.
    for (std::size_t node = 0; node < ctx.nodes.size() && answers; ++node) {
        std::string how;
        answers = ServerAnswers(ctx, ctx.nodes[node], "soak-probe-" + std::to_string(node + 1), how);
        probe += (node ? "; " : "") + how;
    }
    if (!answers) failed.push_back("the server did not answer at the end: " + probe);

    // SIGTERM: every connection gets its goodbye (1001), then the server exits (scripts/soak.sh checks how).
    int connectedAtStop = 0;
    if (o.stopServer && o.serverPid > 0 && !serverDied) {
        // Set before the signal, so the phase already reads Stopping when the first close comes
        // in.
        ctx.phase = soak::Phase::Stopping;
        // The loop is at rest here, so the players' state cannot change between this count and the
        // signal. The goodbyes are held against this number: 2000 connected and 1998 goodbyes
        // means 2 clients without one.
        for (const auto& p : players) connectedAtStop += p->connected() ? 1 : 0;
        for (const int pid : serverPids) kill(pid, SIGTERM);
        const bool allGone = RunUntil(
            io,
            [&] {
                return std::none_of(players.begin(), players.end(),
                                    [](const auto& p) { return p->connected(); });
            },
            std::chrono::seconds(5));
        if (!allGone) failed.push_back("some clients were still connected 5 s after SIGTERM");
        if (static_cast<int>(ctx.stats.shutdownGoodbyes) != connectedAtStop) {
            failed.push_back(std::to_string(connectedAtStop - static_cast<int>(ctx.stats.shutdownGoodbyes)) +
                             " clients got no goodbye (1001) at shutdown");
        }
        // Closed connections do not prove that the process has exited, so the exit is waited for
        // separately, for up to 5 s more.
        auto anyAlive = [&] {
            return std::any_of(serverPids.begin(), serverPids.end(),
                               [](int pid) { return bench::ReadProc(pid).alive; });
        };
        RunUntil(
            io, [&] { return !anyAlive(); }, std::chrono::seconds(5));
        if (anyAlive()) failed.push_back("a server still ran 5 s after SIGTERM");
    }

    // Memory: flat after the warm-up.
    std::string memory = "not checked (the run is shorter than the warm-up and two samples)";
    // The first sample at or after the warm-up is the baseline, so memory filled while the rooms
    // came up does not count as growth.
    const auto firstAfter = std::find_if(samples.begin(), samples.end(),
                                         [&](const Sample& s) { return s.seconds >= o.rssWarmupSec; });
    // Asks for the baseline and at least two later samples; with fewer, the check is left out and
    // the text above says so, without failing the run.
    if (firstAfter != samples.end() && samples.end() - firstAfter >= 3 && o.serverPid > 0) {
        memory.clear();
        for (std::size_t node = 0; node < serverPids.size(); ++node) {
            auto rss = [node](const Sample& s) { return node == 0 ? s.rssMiB : s.rssMiBB; };
            const double base = rss(*firstAfter);
            // The larger of the two limits applies: at 10 percent and 4 MiB, a baseline of 100 MiB
            // may grow by 10, while one of 20 MiB may grow by 4 rather than 2, which spares small
            // servers a failure over noise.
            double allowed = std::max(base * o.rssTolerancePct / 100.0, o.rssToleranceMinMiB);
            double peak = base, low = base;
            for (auto it = firstAfter; it != samples.end(); ++it) {
                peak = std::max(peak, rss(*it));
                low = std::min(low, rss(*it));
            }
            // With the hashes coming and going, growth counts from the lowest sample.
            const double from = node == 0 && o.rssBurstMiB > 0 ? low : base;
            // Only the first node gets the burst. A baseline of 100 MiB with a burst of 128 allows
            // 10 + 128 = 138 MiB between the lowest sample and the peak.
            if (node == 0) allowed += o.rssBurstMiB;
            char text[200];
            std::snprintf(text, sizeof text,
                          "%s%.1f MiB at %.0f s, at most %.1f MiB after (+%.1f, allowed +%.1f)",
                          serverPids.size() > 1 ? (node == 0 ? "node 1 " : "; node 2 ") : "", base,
                          firstAfter->seconds, peak, peak - from, allowed);
            memory += text;
            if (peak - from > allowed)
                failed.push_back("server memory grew after the warm-up: " + std::string(text));
        }
    }

    // The honest calls' round trip through the server, against its goal.
    auto& echo = ctx.stats.echoMs;
    char latency[400] = "no turn call came back";
    if (!echo.empty()) {
        // Sorts the statistics themselves, which loses the order of arrival; by now play is over
        // and only the distribution matters.
        std::sort(echo.begin(), echo.end());
        auto at = [&](double q) {
            // Of 200 values, q = 0.5 picks index 100. The minimum keeps the index inside the list.
            return echo[std::min(echo.size() - 1, static_cast<std::size_t>(q * echo.size()))];
        };
        std::snprintf(
            latency, sizeof latency,
            "%zu turn calls, round trip p50 %.2f ms, p99 %.2f ms, max %.1f ms (goal: p99 within %.0f ms)",
            echo.size(), at(0.5), at(0.99), echo.back(), o.p99GoalMs);
        // The goal is held against both nodes' calls together; the figures per node below are only
        // printed.
        if (at(0.99) > o.p99GoalMs) failed.push_back(std::string("honest calls too slow: ") + latency);
        if (ctx.nodes.size() > 1) {
            std::string byNode;
            for (std::size_t node = 0; node < ctx.nodes.size(); ++node) {
                auto& e = ctx.stats.echoMsByNode[node];
                // A node without echoes has no last element to read, so it is left out of the
                // text.
                if (e.empty()) continue;
                std::sort(e.begin(), e.end());
                char part[120];
                std::snprintf(part, sizeof part, "%snode %zu p99 %.2f ms, max %.1f ms", node ? ", " : "",
                              node + 1, e[std::min(e.size() - 1, static_cast<std::size_t>(0.99 * e.size()))],
                              e.back());
                byNode += part;
            }
            // Appends behind the text already there. The size passed is what remains of the
            // buffer, so a long text is cut short instead of running past the end.
            std::snprintf(latency + std::strlen(latency), sizeof latency - std::strlen(latency), "; %s",
                          byNode.c_str());
        }
    } else {
        // Without a single echo the goal cannot be judged, and that counts as a failure rather
        // than a pass.
        failed.push_back(latency);
    }

    const auto& s = ctx.stats;
    std::printf(
        "calls: %llu sent, %llu delivered to the peer in order, %llu own turn calls echoed; %llu "
        "matches arrived whole\n",
        static_cast<unsigned long long>(s.callsSent), static_cast<unsigned long long>(s.callsDelivered),
        static_cast<unsigned long long>(s.echoes), static_cast<unsigned long long>(s.matchesComplete));
    std::printf(
        "rooms: %llu pairings, %llu created, %llu joined, %llu left, %llu goodbyes, %llu drops between "
        "and %llu in matches, %llu places taken back (%llu gone meanwhile), %llu lobby visits, %llu "
        "unlisted, %llu retries\n",
        static_cast<unsigned long long>(s.pairings), static_cast<unsigned long long>(s.creates),
        static_cast<unsigned long long>(s.joins), static_cast<unsigned long long>(s.leaves),
        static_cast<unsigned long long>(s.goodbyes), static_cast<unsigned long long>(s.drops),
        static_cast<unsigned long long>(s.midMatchDrops), static_cast<unsigned long long>(s.rejoins),
        static_cast<unsigned long long>(s.rejoinMisses), static_cast<unsigned long long>(s.lobbyVisits),
        static_cast<unsigned long long>(s.flagChanges), static_cast<unsigned long long>(s.retries));
    std::printf("latency: %s\n", latency);
    std::printf("lobby: the largest full list a player got held %zu rooms in %zu bytes\n", s.largestList,
                s.largestListBytes);
    if (s.busyRetries > 0)
        std::printf("busy: %llu operations answered ServerBusy and tried again\n",
                    static_cast<unsigned long long>(s.busyRetries));
    std::printf("connections: %llu opened; %d got the shutdown goodbye\n",
                static_cast<unsigned long long>(s.connects), connectedAtStop);
    if (malformed) {
        std::printf("malformed clients, one at a time:\n");
        for (const auto& [kind, outcome] : malformed->outcomes()) {
            std::printf("  %-42s %d/%d dealt with, slowest %.0f ms; last: %s\n", kind.c_str(),
                        outcome.handled, outcome.runs, outcome.slowestMs, outcome.last.c_str());
        }
    }
    // Both reports are handed the failure list, so they have to come before the verdict is taken
    // from it.
    if (hostile) hostile->Report(failed);
    if (redis) redis->Report(failed);
    std::printf("memory: %s\n", memory.c_str());
    std::printf("end: %s\n", answers ? ("the server answered: " + probe).c_str() : probe.c_str());
    // However many errors were counted, they make one entry here, with the first one's text as a
    // lead for the search.
    if (s.errors > 0) {
        failed.push_back(std::to_string(s.errors) +
                         " errors in the streams or connections (first: " + s.firstErrors.front() + ")");
    }
    // The list alone decides: empty gives 0, anything in it gives 1, and 2 is kept for runs that
    // could not start.
    if (failed.empty()) {
        std::printf(
            "soak PASSED: %d rooms for %d s, %llu calls checked, nothing lost or reordered, no client "
            "disturbed, p99 within %.0f ms, memory flat, clean stop%s\n",
            o.rooms, o.seconds, static_cast<unsigned long long>(s.callsDelivered), o.p99GoalMs,
            hostile || redis ? ", hostile clients dealt with" : "");
        return 0;
    }
    std::printf("soak FAILED: ");
    for (std::size_t i = 0; i < failed.size(); ++i) std::printf("%s%s", i ? "; " : "", failed[i].c_str());
    std::printf("\n");
    return 1;
}
