// bubbles-server with --tls-cert/--tls-key: both services over TLS on one port, spoken to with the
// game's own clients, and the flags' refusals.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "auth_wait.h"
#include "net/auth_service.h"
#include "net/wire/http_request.h"
#include "platform/prefs.h"
#include "room_client_fixture.h"
#include "server_process.h"
#include "tls_files.h"

namespace {

using nlohmann::json;
using platform::HttpRequest;
using testing_support::ChildProcess;
using testing_support::PumpUntil;
using testing_support::RoomServerProcess;
using testing_support::TestClient;

// A raw TCP connection to the loopback port; -1 when nothing listens there.
int ConnectLoopback(int port) {
    // The caller owns the returned descriptor and closes it.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    close(fd);
    return -1;
}

using testing_support::TlsFiles;

// One set of certificate files serves the whole suite, because making it runs the openssl tool
// twice. The tests share the directory behind it, so a file one of them adds is there for the
// later ones. Each test starts a server of its own.
class Tls : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { files_ = new TlsFiles(); }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    // A fatal failure here keeps the test body from running, so a missing openssl tool is reported
    // as such and not as a TLS fault.
    void SetUp() override { ASSERT_TRUE(files_->ok()) << "openssl could not make a test certificate"; }

    static std::vector<std::string> TlsFlags() {
        return {"--tls-cert", files_->cert(), "--tls-key", files_->key()};
    }

    // The self-signed certificate serves as its own CA file, so a request built here trusts the
    // server. Tests that want a refusal change the host or the CA file afterwards.
    static HttpRequest Https(int port, const std::string& method, const std::string& target,
                             const std::string& body = {}) {
        HttpRequest r;
        r.method = method;
        r.port = port;
        r.target = target;
        r.body = body;
        r.tls = true;
        r.caFile = files_->cert();
        return r;
    }

    // Starts from the plain settings for the port and turns on TLS. The CA file is a parameter so
    // that a test can pass an empty one and see the server refused.
    static platform::RoomServiceSettings Wss(int port, const std::string& caFile) {
        platform::RoomServiceSettings s = TestClient::At(port);
        s.tls = true;
        s.caFile = caFile;
        return s;
    }

    // Connects with the settings; true once ready, false (the reason in the client) when refused.
    static bool Connect(TestClient& c, const platform::RoomServiceSettings& s) {
        // A refusal can come at once from Connect or later as an event. The pump stops on either
        // outcome, so a refused client does not wait out the time limit, and the state is read
        // again at the end because the pump may also have ended without any outcome.
        if (!c.service.Connect(s)) return false;
        PumpUntil({&c}, [&] { return c.service.IsConnectedAndReady() || c.Count("Disconnected") > 0; });
        return c.service.IsConnectedAndReady();
    }

    static TlsFiles* files_;
};

TlsFiles* Tls::files_ = nullptr;

TEST_F(Tls, AccountsOverHttpsAnswerAsOverHttp) {
    RoomServerProcess server(TlsFlags());
    ASSERT_GT(server.port(), 0);

    // Sign-up through the game's own account client, with the certificate trusted through its CA file.
    platform::AuthServiceSettings s;
    s.port = server.port();
    s.tls = true;
    s.caFile = files_->cert();
    platform::AuthService auth(s);
    // Two separate checks follow: an empty result means that the callback did not come, while a
    // result that is not ok carries the error the account client reported.
    const auto created = testing_support::AwaitAuth(auth, [&](auto done) {
        auth.CreateUserWithEmailAndPasswordAsync("ann@example.org", "correct horse", "Ann", done);
    });
    ASSERT_TRUE(created.has_value());
    ASSERT_TRUE(created->ok) << created->error.message;

    // From here on the requests are built by hand, so the account made through the client is used
    // over bare HTTPS as well.
    const auto signedIn = platform::PerformHttpRequest(
        Https(server.port(), "POST", "/v1/signin",
              json{{"email", "ann@example.org"}, {"password", "correct horse"}}.dump()));
    ASSERT_EQ(signedIn.status, 200) << signedIn.error << signedIn.body;
    HttpRequest me = Https(server.port(), "GET", "/v1/me");
    // The token from the sign-in answer is what turns the 401 of an anonymous /v1/me into a 200.
    me.bearer = json::parse(signedIn.body)["accessToken"];
    const auto answer = platform::PerformHttpRequest(me);
    ASSERT_EQ(answer.status, 200) << answer.error;
    EXPECT_EQ(json::parse(answer.body)["displayName"], "Ann");
    // The id must be the one handed out at sign-up, which shows that both ways in lead to the same
    // account.
    EXPECT_EQ(json::parse(answer.body)["userId"], created->user.UserId);

    EXPECT_EQ(platform::PerformHttpRequest(Https(server.port(), "GET", "/index.html")).status, 404);
    const auto over = platform::PerformHttpRequest(
        Https(server.port(), "POST", "/v1/signin", std::string(64 * 1024 + 1, ' ')));
    EXPECT_EQ(over.status, 413) << over.error;
}

TEST_F(Tls, TwoPlayersMeetInARoomOverWss) {
    RoomServerProcess server(TlsFlags());
    ASSERT_GT(server.port(), 0);
    TestClient ann("Ann");
    TestClient bob("Bob");
    ASSERT_TRUE(Connect(ann, Wss(server.port(), files_->cert()))) << ann.disconnectReason;
    ASSERT_TRUE(Connect(bob, Wss(server.port(), files_->cert()))) << bob.disconnectReason;
    // Ann must be in the room before Bob asks for it by name. The second wait needs both sides:
    // Bob has joined and Ann has been told so, after which calls can pass between them.
    ASSERT_TRUE(ann.service.CreateRoom("Room 1"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));
    ASSERT_TRUE(bob.service.JoinRoom("Room 1"));
    ASSERT_TRUE(
        PumpUntil({&ann, &bob}, [&] { return bob.Saw("JoinedRoom") && ann.Saw("PlayerEntered:Bob"); }));

    // The handler is registered before Bob calls, so that his call finds it. Others leaves out the
    // sender, hence only Ann is watched.
    ann.Listen("SetEnemyScore", {platform::net::ArgType::Int});
    ASSERT_TRUE(bob.service.Rpc(1, "SetEnemyScore", platform::RpcTarget::Others, {std::int32_t{7}}));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return !ann.calls.empty(); }));
    EXPECT_EQ(ann.calls[0].sender, bob.service.LocalPlayer()->ActorNumber);

    // A stopping server says goodbye through TLS too, and its clients hear why.
    EXPECT_EQ(server.process().Stop(), 0);
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.Saw("Disconnected") && bob.Saw("Disconnected"); }));
    EXPECT_EQ(ann.disconnectReason, "server shutting down");
    EXPECT_EQ(bob.disconnectReason, "server shutting down");
}

// The game itself, pointed at wss:// with the deployment's CA in its stored settings, finds a room.
TEST_F(Tls, TheGameMeetsOnAWssServer) {
    RoomServerProcess server(TlsFlags());
    ASSERT_GT(server.port(), 0);
    testing_support::TempDir dir;
    // The setting is written through the game's own store, which is closed again before the game
    // process opens the same file.
    ASSERT_TRUE(platform::Prefs::Open(dir / "prefs.db"));
    platform::Prefs::SetString("RoomServerCaFile", files_->cert());
    platform::Prefs::Close();
    // The game gets the address on its command line, but the CA file only through the stored
    // settings, so reaching a room shows that the stored value is used.
    ChildProcess game({BUBBLES_EXE, "--headless", "--scene", "Matchmaking", "--server",
                       "wss://127.0.0.1:" + std::to_string(server.port()), "--wait", "0", "--autoplay",
                       "best", "--print-state", "--prefs", dir / "prefs.db", "--log", dir / "game.log"});
    // This check is not fatal, so the game is stopped even when no room event came; its log is
    // then shown with the failure.
    EXPECT_TRUE(game.WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)))
        << testing_support::ReadFileBytes(dir.Path() / "game.log");
    game.Stop();
}

// Plain-text clients on the TLS port get nothing they could take for an answer, and the TLS clients
// already there carry on; a peer that never starts its handshake is dropped after the hello timeout.
TEST_F(Tls, PlainClientsOnTheTlsPortGetNoAnswerAndDisturbNobody) {
    auto flags = TlsFlags();
    // One second instead of the default keeps the wait for the silent peer short.
    flags.insert(flags.end(), {"--hello-timeout", "1"});
    RoomServerProcess server(flags);
    ASSERT_GT(server.port(), 0);
    TestClient ann("Ann");
    ASSERT_TRUE(Connect(ann, Wss(server.port(), files_->cert()))) << ann.disconnectReason;
    ASSERT_TRUE(ann.service.CreateRoom("Room 1"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));

    // TLS is not turned on for this request, so its first bytes are readable HTTP where the server
    // expects a handshake.
    HttpRequest plain;
    plain.method = "POST";
    plain.port = server.port();
    plain.target = "/v1/signin";
    plain.body = json{{"email", "ann@example.org"}, {"password", "correct horse"}}.dump();
    const auto answer = platform::PerformHttpRequest(plain);
    // Status 0 means that no HTTP answer was received, and the error text then has to say
    // something.
    EXPECT_EQ(answer.status, 0) << answer.body;
    EXPECT_FALSE(answer.error.empty());

    TestClient eve("Eve");
    // These settings go to the same port without TLS, so the room client's opening fails as the
    // plain HTTP request did.
    EXPECT_FALSE(Connect(eve, TestClient::At(server.port())));
    EXPECT_TRUE(eve.Saw("Disconnected"));

    const int fd = ConnectLoopback(server.port());
    ASSERT_GE(fd, 0);
    timeval wait{5, 0};
    // The limit keeps recv from blocking for good. A closed connection gives 0, a timeout after 5
    // seconds gives -1 and an answered byte gives 1, so the check for 0 tells the three apart.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte = 0;
    const auto silentSince = std::chrono::steady_clock::now();
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "a silent peer is closed, not answered";
    // The server should close after about 1 second; 4 leaves room for a slow machine and still
    // lies below the 5 of the receive limit.
    EXPECT_LT(std::chrono::steady_clock::now() - silentSince, std::chrono::seconds(4));
    close(fd);

    // The TLS client never noticed.
    EXPECT_FALSE(ann.Saw("Disconnected"));
    // Ann is alone in the room, so the call she waits for is her own, sent to All. It shows that
    // her connection still works, not merely that no disconnect was noticed.
    ann.Listen("Send", {});
    ASSERT_TRUE(ann.service.Rpc(1, "Send", platform::RpcTarget::All));
    EXPECT_TRUE(PumpUntil({&ann}, [&] { return !ann.calls.empty(); }));
    EXPECT_TRUE(ann.service.InRoom());
}

// Without the certificate's CA, or for a name the certificate does not carry, both clients refuse the
// server and say why; nothing is retried in plain text.
TEST_F(Tls, ClientsRefuseAServerTheyDoNotTrust) {
    RoomServerProcess server(TlsFlags());
    ASSERT_GT(server.port(), 0);
    // The verdict is a part of the reason that both the HTTP client and the room client must give.
    struct Case {
        const char* name;
        std::string host;
        std::string caFile;
        const char* verdict;
    };
    // The first case has the right address but nothing to trust the certificate by. The second
    // trusts the certificate but asks for localhost, while the certificate names 127.0.0.1. Each
    // case therefore breaks just one of the two conditions.
    const Case cases[] = {
        {"no CA file", "127.0.0.1", "", "self-signed certificate"},
        {"a name the certificate lacks", "localhost", files_->cert(), "mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r = Https(server.port(), "GET", "/v1/me");
        r.host = c.host;
        r.caFile = c.caFile;
        const auto answer = platform::PerformHttpRequest(r);
        EXPECT_EQ(answer.status, 0);
        EXPECT_NE(answer.error.find("certificate verify failed"), std::string::npos) << answer.error;
        EXPECT_NE(answer.error.find(c.verdict), std::string::npos) << answer.error;

        // The same host and CA file now go through the room client, which must report the refusal
        // in its disconnect reason.
        TestClient eve("Eve");
        auto s = Wss(server.port(), c.caFile);
        s.host = c.host;
        EXPECT_FALSE(Connect(eve, s));
        EXPECT_NE(eve.disconnectReason.find("certificate verify failed"), std::string::npos)
            << eve.disconnectReason;
        EXPECT_NE(eve.disconnectReason.find(c.verdict), std::string::npos) << eve.disconnectReason;
    }
    // A CA file that is not one is a clear error of its own.
    HttpRequest r = Https(server.port(), "GET", "/v1/me");
    // No test creates this file, so the error has to name the path and not blame the server's
    // certificate.
    r.caFile = files_->Path("missing.pem");
    const auto answer = platform::PerformHttpRequest(r);
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("missing.pem"), std::string::npos) << answer.error;
}

// The embedded server speaks plain text only: asking for TLS where nothing answers is an error, never a
// quiet move to a server of our own.
TEST_F(Tls, NothingAnsweringIsAnErrorAndNoPlainServerIsStarted) {
    testing_support::TempDir data;
    // The data directory points into the temporary one while this test runs. The directory is
    // declared first and so outlives the variable that names it.
    testing_support::ScopedEnv home("XDG_DATA_HOME", data.Path().string());
    const int port = testing_support::FreeLoopbackPort();

    TestClient eve("Eve");
    auto rooms = Wss(port, files_->cert());
    // The client is given all it needs to start a server, the permission and the executable, so
    // that none appearing is due to the TLS setting and not to a missing path.
    rooms.startEmbedded = true;
    rooms.serverExecutable = BUBBLES_SERVER_EXE;
    rooms.embeddedIdleExitSec = 1;
    EXPECT_FALSE(Connect(eve, rooms));
    // The reason must name the wss address that was tried, so the player sees which server did not
    // answer.
    EXPECT_NE(eve.disconnectReason.find("wss://127.0.0.1:" + std::to_string(port)), std::string::npos)
        << eve.disconnectReason;

    platform::AuthServiceSettings accounts;
    accounts.port = port;
    accounts.tls = true;
    accounts.caFile = files_->cert();
    accounts.serverExecutable = BUBBLES_SERVER_EXE;
    accounts.embeddedIdleExitSec = 1;
    platform::AuthService auth(accounts);
    const auto result = testing_support::AwaitAuth(auth, [&](auto done) {
        auth.SignInWithEmailAndPasswordAsync("ann@example.org", "correct horse", done);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    // The callback must come with this reason: nobody answering is told apart from a refused
    // password.
    EXPECT_EQ(result->error.reason, "unreachable");

    // A server started by mistake would need a moment before it listens; looking at once could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int fd = ConnectLoopback(port);
    EXPECT_EQ(fd, -1) << "a server was started";
    // A descriptor exists here only when the check above has failed.
    if (fd >= 0) close(fd);
}

TEST_F(Tls, VersionsBeforeTls12AreRefused) {
    RoomServerProcess server(TlsFlags());
    ASSERT_GT(server.port(), 0);
    namespace ssl = boost::asio::ssl;
    // Each case sets the highest version the client offers, and the lowest is TLS 1.0 throughout.
    // With TLS 1.1 as the highest there is nothing the server may accept; with TLS 1.2 it can pick
    // that one, although older ones are on offer.
    const struct {
        int maxVersion;
        bool accepted;
    } cases[] = {
        {TLS1_VERSION, false}, {TLS1_1_VERSION, false}, {TLS1_2_VERSION, true}, {TLS1_3_VERSION, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxVersion);
        boost::asio::io_context io;
        ssl::context ctx(ssl::context::tls_client);
        // At the library's usual level the client itself could turn down the old versions, and the
        // handshake would then fail without showing anything about the server.
        SSL_CTX_set_security_level(ctx.native_handle(), 0);  // this client would speak the old versions
        SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx.native_handle(), c.maxVersion);
        // No verification is asked for in this context, so an untrusted certificate cannot be the
        // cause of a failed handshake here.
        ssl::stream<boost::asio::ip::tcp::socket> stream(io, ctx);
        stream.next_layer().connect(
            {boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(server.port())});
        boost::system::error_code ec;
        // With an error code passed in, a refused handshake is returned as a value and does not
        // throw, so the loop can compare it with the case.
        stream.handshake(ssl::stream_base::client, ec);
        EXPECT_EQ(!ec, c.accepted) << ec.message();
    }
}

TEST_F(Tls, BadFlagsStopTheServerWithOneClearLine) {
    {
        // The inner block closes the stream, so the text is in the file before a server tries to
        // read it.
        std::ofstream junk(files_->Path("junk.pem"));
        junk << "not a certificate\n";
    }
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* says;
    };
    // The cases follow the ways a pair can be wrong: one half missing, a file that cannot be
    // opened, a file that holds no certificate, and two good files that do not belong together. In
    // the last one the message has to name the key file.
    const Case cases[] = {
        {"only the certificate", {"--tls-cert", files_->cert()}, "--tls-cert and --tls-key go together"},
        {"only the key", {"--tls-key", files_->key()}, "--tls-cert and --tls-key go together"},
        {"unreadable certificate",
         {"--tls-cert", files_->Path("none.pem"), "--tls-key", files_->key()},
         "none.pem: No such file"},
        {"unreadable key", {"--tls-cert", files_->cert(), "--tls-key", files_->Path("none.pem")}, "none.pem"},
        {"not a certificate",
         {"--tls-cert", files_->Path("junk.pem"), "--tls-key", files_->key()},
         "junk.pem"},
        {"a key of another certificate",
         {"--tls-cert", files_->cert(), "--tls-key", files_->otherKey()},
         "other-key.pem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 0 and no accounts rule out a taken port or a database as the cause, which leaves
        // the TLS flags.
        std::vector<std::string> args = {BUBBLES_SERVER_EXE, "--bind", "127.0.0.1",
                                         "--port",           "0",      "--no-accounts"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        ChildProcess server(args);
        server.WaitForLine("bubbles-server", std::chrono::seconds(5));
        // At most 500 rounds of 10 ms, so 5 seconds, for the server to end by itself after
        // printing its line.
        for (int i = 0; i < 500 && server.Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Stopping a server that is still running must not pass for a refusal: a normal stop gives
        // 0, as in the room test above, while a refused start gives 2.
        EXPECT_EQ(server.Stop(), 2);
        const auto lines = server.Lines();
        // An empty list must end the test here, before lines[0] is read.
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        // The one line must be the refusal, not the announcement of a server that started in spite
        // of the flags.
        EXPECT_EQ(lines[0].find("listening"), std::string::npos);
    }
}

}  // namespace
