// GET /metrics, /healthz and /readyz of a real bubbles-server, read by hand and by a real Prometheus.
#include "server_metrics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "net/wire/http_request.h"
#include "raw_websocket.h"
#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

// Drives real servers with a known amount of traffic and compares the numbers they publish with
// that amount. PlayInOneRoom makes the traffic, Get fetches the text and Samples turns it into a
// map keyed by the full sample name with its labels, so a test looks up exactly the series it
// means. Two tests need no server and check the histogram and the route mapping directly. The
// others cover a separate metrics port, readiness while Redis goes and comes back, and a real
// Prometheus that scrapes the server; the last two are skipped when the program is not installed.
platform::HttpResponse Get(int port, const std::string& target, const std::string& method = "GET",
                           const std::string& body = {}) {
    platform::HttpRequest r;
    r.method = method;
    r.port = port;
    r.target = target;
    r.body = body;
    return platform::PerformHttpRequest(r);
}

// "name{labels}" -> value, for every sample line of a text exposition.
std::map<std::string, double> Samples(const std::string& text) {
    std::map<std::string, double> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // When the last line has no newline, end is npos and substr simply takes the rest; the
        // next line then moves start to the end of the text, which ends the loop.
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#') continue;
        // The value is cut at the last space, since a label value may contain spaces itself.
        // "bubbles_rooms 1" gives the key "bubbles_rooms" and 1.
        const std::size_t space = line.rfind(' ');
        out[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return out;
}

// Two players in one room, and `calls` calls relayed from one to both.
void PlayInOneRoom(TestClient& ann, TestClient& bob, int port, int calls) {
    for (auto* c : {&ann, &bob}) c->Listen("BoardHash", {ArgType::Int, ArgType::Int});
    // A failed ASSERT leaves this helper and not the test that called it, which is also why the
    // helper returns void.
    ASSERT_TRUE(ConnectToMaster(ann, port));
    ASSERT_TRUE(ConnectToMaster(bob, port));
    ASSERT_TRUE(ann.service.CreateRoom("Metered"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));
    ASSERT_TRUE(bob.service.JoinRoom("Metered"));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.Saw("JoinedRoom"); }));
    for (int i = 0; i < calls; ++i)
        ASSERT_TRUE(ann.service.Rpc(1, "BoardHash", RpcTarget::All, {std::int32_t{i}, std::int32_t{0}}));
    // The target is All, so Ann gets her own calls back and both lists must reach the full count.
    // Waiting for this means the server has relayed the calls before a test reads its counters.
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return ann.calls.size() == static_cast<std::size_t>(calls) &&
               bob.calls.size() == static_cast<std::size_t>(calls);
    }));
}

TEST(ServerMetrics, HistogramBucketsHoldEverythingAtOrBelowTheirBound) {
    server::LatencyHistogram h;
    // One value lies exactly on the first bound, one is above the last finite bound and one is
    // negative, as a clock that steps back might give.
    for (double seconds : {0.00001, 0.00002, 0.3, 20.0, -1.0}) h.Observe(seconds);
    std::string out;
    h.Render(out, "x_seconds", "route=\"me\"");
    const auto m = Samples(out);
    // Buckets are cumulative. Up to 1e-05 there are two values (0.00001 and -1), 0.00002 makes
    // three at 5e-05, 0.3 makes four at 0.5, and 20 appears in +Inf alone, which must equal the
    // count.
    const std::vector<std::pair<std::string, double>> expected = {
        {"x_seconds_bucket{route=\"me\",le=\"1e-05\"}", 2},  // the negative one and the one on the bound
        {"x_seconds_bucket{route=\"me\",le=\"5e-05\"}", 3}, {"x_seconds_bucket{route=\"me\",le=\"0.25\"}", 3},
        {"x_seconds_bucket{route=\"me\",le=\"0.5\"}", 4},   {"x_seconds_bucket{route=\"me\",le=\"10\"}", 4},
        {"x_seconds_bucket{route=\"me\",le=\"+Inf\"}", 5},  {"x_seconds_count{route=\"me\"}", 5},
    };
    for (const auto& [name, value] : expected) {
        // Checked before at(), which would throw on a missing name and lose the text that shows
        // what was there instead.
        ASSERT_TRUE(m.count(name)) << name << " missing in\n" << out;
        EXPECT_EQ(m.at(name), value) << name;
    }
    // 0.00001 + 0.00002 + 0.3 + 20 is 20.30003, so the negative value is counted as an observation
    // but adds 0 to the sum.
    EXPECT_NEAR(m.at("x_seconds_sum{route=\"me\"}"), 20.30003, 1e-6);
}

TEST(ServerMetrics, AccountRoutesByPath) {
    // The query is cut off before the match, but a trailing slash is not forgiven. Unknown paths
    // all fall into Other, so a client cannot create new label values by asking for made-up paths.
    const std::vector<std::pair<std::string, server::AccountRoute>> cases = {
        {"/v1/signup", server::AccountRoute::SignUp},
        {"/v1/signin", server::AccountRoute::SignIn},
        {"/v1/signin?x=1", server::AccountRoute::SignIn},
        {"/v1/signin/idp", server::AccountRoute::SignInIdp},
        {"/v1/me", server::AccountRoute::Me},
        {"/v1/token", server::AccountRoute::Token},
        {"/v1/signout", server::AccountRoute::SignOut},
        {"/v1/signin/", server::AccountRoute::Other},
        {"/v1/anything-a-client-sends", server::AccountRoute::Other},
    };
    for (const auto& [target, route] : cases) EXPECT_EQ(server::AccountRouteOf(target), route) << target;
}

TEST(ServerMetrics, CountsWhatHappenedOnTheServer) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    TestClient ann("Ann"), bob("Bob");
    PlayInOneRoom(ann, bob, server.port(), 3);

    // A text frame breaks the protocol.
    {
        // The block closes this socket before the scrape, which expects the two players as the
        // only connections.
        boost::asio::io_context io;
        RawWebSocket ws(io);
        OpenRawWebSocket(ws, server.port());
        // Applies to the messages written from here on; the room protocol itself does not accept
        // text frames.
        ws.text(true);
        boost::beast::error_code ec;
        ws.write(boost::asio::buffer(std::string("hello")), ec);
        boost::beast::flat_buffer buffer;
        ws.read(buffer, ec);
        // This error means the server ended the connection with a WebSocket close frame; a
        // connection that was just dropped would give a different one.
        EXPECT_EQ(ec, boost::beast::websocket::error::closed);
    }
    const std::string signup =
        R"({"email":"ann@example.org","password":"correct horse","displayName":"Ann"})";
    ASSERT_EQ(Get(server.port(), "/v1/signup", "POST", signup).status, 201);
    // Five failures lock the address; the sixth attempt is refused without a check.
    const std::string wrong = R"({"email":"ann@example.org","password":"wrong password"})";
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Get(server.port(), "/v1/signin", "POST", wrong).status, 401);
    // The same wrong password now gets 429 and not 401. In the counters below it is a sign-in
    // request like the five before it, so the route's duration count is 6, while the failures stay
    // at 5 with one lockout.
    ASSERT_EQ(Get(server.port(), "/v1/signin", "POST", wrong).status, 429);

    const auto scrape = Get(server.port(), "/metrics");
    ASSERT_EQ(scrape.status, 200) << scrape.error;
    const auto m = Samples(scrape.body);
    // Three calls went to two players each and the total is 3, so the counter goes by call and not
    // by delivery. The entries with 0 matter too: a series has to be present before its first
    // event.
    const std::vector<std::pair<std::string, double>> expected = {
        {"bubbles_connections", 2},
        {"bubbles_rooms", 1},
        {"bubbles_draining", 0},
        {"bubbles_calls_relayed_total", 3},
        {"bubbles_relay_latency_seconds_count", 3},
        {"bubbles_relay_latency_seconds_bucket{le=\"+Inf\"}", 3},
        {"bubbles_violations_total{kind=\"text_frame\"}", 1},
        {"bubbles_violations_total{kind=\"rate_limit\"}", 0},
        {"bubbles_refusals_total{kind=\"server_full\"}", 0},
        {"bubbles_account_requests_total{route=\"signup\",status=\"201\"}", 1},
        {"bubbles_account_requests_total{route=\"signin\",status=\"401\"}", 5},
        {"bubbles_account_requests_total{route=\"signin\",status=\"429\"}", 1},
        {"bubbles_account_request_duration_seconds_count{route=\"signin\"}", 6},
        {"bubbles_signin_failures_total", 5},
        {"bubbles_signin_lockouts_total", 1},
        {"bubbles_database_errors_total", 0},
        {"bubbles_redis_errors_total", 0},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(m.count(name)) << name << " missing in\n" << scrape.body;
        EXPECT_EQ(m.at(name), value) << name;
    }
    EXPECT_GT(m.at("process_resident_memory_bytes"), 1e6);
    EXPECT_GE(m.at("process_open_fds"), 4);  // the listener and three connections at least
    EXPECT_GT(m.at("bubbles_sockets"), 1);
    // Buckets only grow.
    double last = 0;
    // The bounds are in rising order and each bucket includes the ones below it, so the counts may
    // stay equal but never fall.
    for (const char* le : {"0.0005", "0.001", "0.01", "0.1", "1", "10", "+Inf"}) {
        const double n = m.at(std::string("bubbles_relay_latency_seconds_bucket{le=\"") + le + "\"}");
        EXPECT_GE(n, last) << le;
        last = n;
    }

    const auto health = Get(server.port(), "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    const auto ready = Get(server.port(), "/readyz");
    EXPECT_EQ(ready.status, 200);
    // The path exists but the method does not fit, hence 405 and not 404.
    EXPECT_EQ(Get(server.port(), "/metrics", "POST", "{}").status, 405);
}

TEST(ServerMetrics, ASeparatePortServesThemOnLoopbackAlone) {
    RoomServerProcess server({"--metrics-port", "0"});
    ASSERT_GT(server.port(), 0);
    // WaitForLine also looks through the lines already read, so it does not matter that this one
    // may have come before the constructor saw the listening line.
    const auto line = server.process().WaitForLine("metrics on 127.0.0.1:", std::chrono::seconds(5));
    ASSERT_TRUE(line);
    const int opsPort = std::atoi(line->c_str() + line->rfind(':') + 1);
    ASSERT_GT(opsPort, 0);
    EXPECT_EQ(Get(opsPort, "/metrics").status, 200);
    EXPECT_EQ(Get(opsPort, "/healthz").status, 200);
    EXPECT_EQ(Get(opsPort, "/readyz").status, 200);
    EXPECT_EQ(Get(opsPort, "/v1/me").status, 404);  // nothing but the three
    // With a port of their own, the metrics are gone from the port that clients reach.
    EXPECT_EQ(Get(server.port(), "/metrics").status, 404);
    EXPECT_EQ(Get(server.port(), "/healthz").status, 404);
    // No room service there either.
    boost::asio::io_context io;
    RawWebSocket ws(io);
    boost::beast::error_code ec;
    boost::asio::ip::tcp::resolver resolver(io);
    boost::asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(opsPort)), ec);
    // The TCP connection itself must succeed, so that the error after the handshake shows a
    // refused upgrade and not a port nobody listens on.
    ASSERT_FALSE(ec);
    ws.handshake("127.0.0.1", "/", ec);
    EXPECT_TRUE(ec);
}

TEST(ServerMetrics, ReadyOnlyWhileRedisAnswers) {
    if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis;
    ASSERT_TRUE(redis.ready());
    RoomServerProcess server({"--redis", redis.address()});
    ASSERT_GT(server.port(), 0);
    // Shows that the node was ready with Redis up, so the 503 below comes from its loss.
    EXPECT_EQ(Get(server.port(), "/readyz").status, 200);
    redis.Stop();
    // The node's next command (its heartbeat comes every 2 s) finds Redis gone.
    ASSERT_TRUE(server.process().WaitForLine("lost:", std::chrono::seconds(10)));
    const auto down = Get(server.port(), "/readyz");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body, "redis unreachable\n");
    EXPECT_EQ(Get(server.port(), "/healthz").status, 200);  // alive all the same
    // The counter itself is served without Redis, so the outage can be seen while it lasts.
    EXPECT_GT(Samples(Get(server.port(), "/metrics").body).at("bubbles_redis_errors_total"), 0);
    // Restart uses the same host and port, so the address the server was started with is still
    // right.
    ASSERT_TRUE(redis.Restart());
    // The node has to notice the return by itself; asking /readyz before this line could still
    // give 503.
    ASSERT_TRUE(server.process().WaitForLine(" back", std::chrono::seconds(10)));
    EXPECT_EQ(Get(server.port(), "/readyz").status, 200);
}

bool PrometheusInstalled() { return std::filesystem::exists("/usr/bin/prometheus"); }

TEST(ServerMetrics, ARealPrometheusScrapesThemAndAnswersAQuery) {
    if (!PrometheusInstalled())
        GTEST_SKIP() << "prometheus is not installed (scripts/setup.sh installs Debian's package)";
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    TestClient ann("Ann"), bob("Bob");
    PlayInOneRoom(ann, bob, server.port(), 4);

    TempDir dir;
    // Prometheus' own linter finds nothing to say about the exposition.
    const std::string scrape = (dir.Path() / "scrape.txt").string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // promtool opens it.
    std::ofstream(scrape) << Get(server.port(), "/metrics").body;
    // After -c and its script, the shell takes the next argument as $0, so the path needs no
    // quoting inside the script. exec replaces the shell, which makes the exit status promtool's
    // own.
    ChildProcess lint({"/bin/sh", "-c", "exec /usr/bin/promtool check metrics < \"$0\"", scrape});
    EXPECT_EQ(lint.WaitForExit(std::chrono::seconds(30)), 0);
    // gtest evaluates the message on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(lint.Lines().empty()) << lint.Lines().front();

    const std::string config = (dir.Path() / "prometheus.yml").string();
    std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                          << "scrape_configs:\n  - job_name: bubbles\n    static_configs:\n"
                          << "      - targets: ['127.0.0.1:" << server.port() << "']\n";
    // A ChildProcess can be neither copied nor moved, so the optional builds it in place and can
    // drop it for another attempt.
    std::optional<ChildProcess> prometheus;
    int port = 0;
    for (int attempt = 0; attempt < 3 && !prometheus; ++attempt) {
        // The port is free when it is looked up, but another process can take it before Prometheus
        // binds it. Each attempt therefore asks for a new one.
        port = FreeLoopbackPort();
        prometheus.emplace(std::vector<std::string>{"/usr/bin/prometheus", "--config.file=" + config,
                                                    "--storage.tsdb.path=" + (dir.Path() / "data").string(),
                                                    "--web.listen-address=127.0.0.1:" + std::to_string(port),
                                                    "--log.level=info"});
        // Without the ready line the child is stopped and the optional emptied, which keeps the
        // loop going; a started one ends it.
        if (!prometheus->WaitForLine("Server is ready to receive web requests", std::chrono::seconds(30)))
            prometheus.reset();
    }
    ASSERT_TRUE(prometheus) << "prometheus did not start";

    // Asked until its first scrapes are in: the relayed calls as the server counted them.
    double relayed = -1;
    std::string last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && relayed != 4) {
        // The escapes spell {job="bubbles"}, the job name from the configuration above.
        const auto r = Get(port, "/api/v1/query?query=bubbles_calls_relayed_total%7Bjob%3D%22bubbles%22%7D");
        last = r.body;
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        // Until the first scrape the result list is empty, so its size is checked before the first
        // element is read. Prometheus gives a sample as a pair of time and value, with the value
        // as a string, hence index 1 and stod.
        if (r.status == 200 && !j.is_discarded() && j["data"]["result"].size() == 1)
            relayed = std::stod(j["data"]["result"][0]["value"][1].get<std::string>());
        if (relayed != 4) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(relayed, 4) << last;
    // Prometheus writes the up series itself, with 1 for a target whose last scrape worked.
    const auto up = nlohmann::json::parse(Get(port, "/api/v1/query?query=up%7Bjob%3D%22bubbles%22%7D").body);
    ASSERT_EQ(up["data"]["result"].size(), 1u);
    EXPECT_EQ(up["data"]["result"][0]["value"][1], "1");
    // The histogram reads as one: a quantile of the relays comes back as a number.
    const auto q = nlohmann::json::parse(
        Get(port, "/api/v1/query?query=histogram_quantile(0.99%2C%20bubbles_relay_latency_seconds_bucket)")
            .body);
    ASSERT_EQ(q["data"]["result"].size(), 1u);
    // A histogram without usable buckets gives NaN, and since NaN is not greater than 0 it fails
    // here as well.
    EXPECT_GT(std::stod(q["data"]["result"][0]["value"][1].get<std::string>()), 0);
}

}  // namespace
