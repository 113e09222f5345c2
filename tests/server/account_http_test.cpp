// The account service over HTTP on bubbles-server's own port, next to the rooms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "auth_wait.h"
#include "net/auth_service.h"
#include "net/http_client.h"
#include "net/room_service.h"
#include "postgres_process.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::RoomServerProcess;

// Only the port is set besides the request itself, so the host is HttpRequest's default and no
// bearer token is sent.
HttpResponse Post(int port, const std::string& target, const std::string& body) {
    HttpRequest r;
    r.method = "POST";
    r.port = port;
    r.target = target;
    r.body = body;
    return platform::PerformHttpRequest(r);
}

TEST(AccountHttp, SignUpAndMeOverHttpWhileRoomsShareThePort) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    const auto created = Post(
        server.port(), "/v1/signup",
        json{{"email", "ann@example.org"}, {"password", "correct horse"}, {"displayName", "Ann"}}.dump());
    ASSERT_EQ(created.status, 201) << created.error << created.body;
    HttpRequest me;
    me.port = server.port();
    me.target = "/v1/me";
    // The sign-up's own token goes straight to /v1/me, so the 200 below shows that a new user
    // needs no separate sign-in.
    me.bearer = json::parse(created.body)["accessToken"];
    const auto answer = platform::PerformHttpRequest(me);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(json::parse(answer.body)["displayName"], "Ann");

    // A plain request outside /v1/ is not the accounts' business.
    HttpRequest other;
    other.port = server.port();
    other.target = "/index.html";
    EXPECT_EQ(platform::PerformHttpRequest(other).status, 404);

    // The room service still answers WebSocket upgrades on the same port.
    platform::RoomService rooms;
    platform::RoomServiceSettings s;
    s.port = server.port();
    // The connection has to come from the server process above, so the client must not start one
    // of its own.
    s.startEmbedded = false;
    ASSERT_TRUE(rooms.Connect(s));
    // The state is polled for up to 300 rounds of 10 ms, about three seconds, with a Dispatch in
    // each round. The check after the loop tells a connection from a timeout.
    for (int i = 0; i < 300 && rooms.NetworkClientState() != platform::ClientState::ConnectedToMaster; ++i) {
        rooms.Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(rooms.NetworkClientState(), platform::ClientState::ConnectedToMaster);
}

TEST(AccountHttp, BodiesOver64KiBGet413AndTheLimitItselfIsRead) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    // 65,534 spaces and two braces make exactly 65,536 bytes, which is 64 KiB. That body is still
    // a valid empty JSON object, so its 400 comes from the missing fields and proves it was read.
    // One more space makes 65,537 bytes and gets 413.
    const std::string padding(64 * 1024 - 2, ' ');
    const auto atLimit = Post(server.port(), "/v1/signin", "{" + padding + "}");
    EXPECT_EQ(atLimit.status, 400) << atLimit.error;
    const auto over = Post(server.port(), "/v1/signin", "{" + padding + " }");
    EXPECT_EQ(over.status, 413) << over.error;
}

TEST(AccountHttp, TheLockoutAnswersWithRetryAfter) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    const std::string body = json{{"email", "ghost@example.org"}, {"password", "not it at all"}}.dump();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Post(server.port(), "/v1/signin", body).status, 401);
    const auto locked = Post(server.port(), "/v1/signin", body);
    EXPECT_EQ(locked.status, 429);
    // The server runs on the real clock and the 600-second wait counts from the first failure. The
    // range leaves the requests almost ten seconds to finish.
    EXPECT_GT(locked.retryAfterSec, 590);
    EXPECT_LE(locked.retryAfterSec, 600);
}

}  // namespace

namespace {

TEST(AccountHttp, WithNoServerAnsweringTheClientStartsItsOwn) {
    testing_support::TempDir dir;
    // The started server must put its database under the temporary directory, not in the user's
    // data. Both objects are declared before auth, so they are destroyed after it.
    testing_support::ScopedEnv home("XDG_DATA_HOME", dir.Path().string());
    platform::AuthServiceSettings s;
    s.port = testing_support::FreeLoopbackPort();
    s.embeddedIdleExitSec = 1;  // gone again soon after the test
    platform::AuthService auth(s);
    const auto result = testing_support::AwaitAuth(auth, [&](auto done) {
        auth.CreateUserWithEmailAndPasswordAsync("ann@example.org", "correct horse", "Ann", done);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok) << result->error.message;
    EXPECT_EQ(auth.CurrentUser()->DisplayName, "Ann");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "bubbles" / "accounts.db"));
}

}  // namespace

namespace {

TEST(AccountHttp, TwoServersOnOnePostgresShareTheirAccounts) {
    if (!testing_support::PostgresInstalled()) GTEST_SKIP() << "PostgreSQL is not installed";
    testing_support::PostgresProcess postgres;
    ASSERT_TRUE(postgres.ready()) << postgres.error();
    const std::string db = postgres.CreateDatabase();
    ASSERT_FALSE(db.empty()) << postgres.error();
    // Both processes get the same database string, so an account made through one must be visible
    // through the other.
    RoomServerProcess a({"--accounts-db", db});
    RoomServerProcess b({"--accounts-db", db});
    // A server that fails to start has its last output line shown as the reason; the empty check
    // keeps back() off an empty list.
    ASSERT_GT(a.port(), 0) << (a.process().Lines().empty() ? "" : a.process().Lines().back());
    ASSERT_GT(b.port(), 0);
    const auto created = Post(
        a.port(), "/v1/signup",
        json{{"email", "ann@example.org"}, {"password", "correct horse"}, {"displayName", "Ann"}}.dump());
    ASSERT_EQ(created.status, 201) << created.error << created.body;
    const auto signedIn = Post(b.port(), "/v1/signin",
                               json{{"email", "ann@example.org"}, {"password", "correct horse"}}.dump());
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(json::parse(signedIn.body)["userId"], json::parse(created.body)["userId"]);
    // The connection string can carry credentials, so neither server may print it.
    for (auto* server : {&a, &b}) {
        for (const auto& line : server->process().Lines())
            EXPECT_EQ(line.find(db), std::string::npos) << line;
    }
}

}  // namespace
