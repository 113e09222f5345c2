// bubbles-server's log: plain lines by default, one JSON object a line with --log-format json, never an
// address, password or token, and a file that SIGHUP opens again after a rotation.
#include "server_log.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../platform/temp_dir.h"
#include "net/wire/http_request.h"
#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

// Checks the server's log on two levels: Format and Redact are called directly with fixed input,
// and a real server child process writes a JSON log file that is read back. In the process test,
// PortFromLog polls the file until the server has announced its port, then clients and HTTP
// requests produce events, and the file is rotated in between. ReadLines opens the file anew on
// each call and gives an empty vector when it does not exist yet, which is what lets PortFromLog
// start before the server has created it. The contents are judged after the server has exited,
// when no more lines can come.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An empty body turns the request into a GET, so the one helper also serves /v1/me, which takes a
// bearer token and no body.
platform::HttpResponse Post(int port, const std::string& target, const std::string& body,
                            const std::string& bearer = {}) {
    platform::HttpRequest r;
    r.method = body.empty() ? "GET" : "POST";
    r.port = port;
    r.target = target;
    r.body = body;
    r.bearer = bearer;
    return platform::PerformHttpRequest(r);
}

TEST(ServerLog, EntriesAsPlainLinesAndAsJson) {
    server::LogEntry e;
    e.level = server::LogLevel::Warn;
    e.event = "room_joined";
    e.connection = 12;
    e.room = "Room 7";
    e.account = "u123";
    e.text = "conn 12 joined room 'Room 7'";
    // The time may be 0 here because a plain line carries none: the expected text is just the node
    // and the message.
    EXPECT_EQ(server::ServerLog::Format(server::LogFormat::Plain, "node-1", e, 0),
              "bubbles-server[node-1]: conn 12 joined room 'Room 7'");
    // The time is in milliseconds since 1970 UTC: 1798848000 s is the start of 2027-01-02, the
    // remaining 30600 s are 08:30, and the last 123 ms must survive as .123.
    const std::string line = server::ServerLog::Format(server::LogFormat::Json, "node-1", e, 1798878600123);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["time"], "2027-01-02T08:30:00.123Z");
    EXPECT_EQ(j["level"], "warn");
    EXPECT_EQ(j["node"], "node-1");
    EXPECT_EQ(j["event"], "room_joined");
    EXPECT_EQ(j["connection"], 12);
    EXPECT_EQ(j["room"], "Room 7");
    EXPECT_EQ(j["account"], "u123");
    EXPECT_EQ(j["message"], e.text);
    // Readers split the file at newlines, so a newline inside an object would cut the entry in
    // two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // What does not apply is left out; bytes from a client that are no UTF-8 do not lose the line.
    server::LogEntry bare;
    bare.event = "hello";
    // The bytes ff and fe occur nowhere in valid UTF-8. nlohmann's dump throws on such bytes by
    // default and its parser rejects them, so the parse below passes only if Format has dealt with
    // them.
    bare.text = "conn 1 hello '\xff\xfe'";
    const auto b = nlohmann::json::parse(server::ServerLog::Format(server::LogFormat::Json, "n", bare, 0));
    EXPECT_FALSE(b.contains("connection"));
    EXPECT_FALSE(b.contains("room"));
    EXPECT_FALSE(b.contains("account"));
    // The level was never set on this entry, so this also pins the default.
    EXPECT_EQ(b["level"], "info");
}

TEST(ServerLog, AddressesAreRedacted) {
    // An address needs a name before a single @ and a dot in the host after it, so user@localhost
    // and a@@b.c stay as they are. Quotes and commas end an address, which keeps the text around
    // it intact and lets two in a row be replaced one by one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hello 'ann@example.org' version '1'", "hello '<e-mail>' version '1'"},
        {"a.b+c@mail.example.co.uk,x@y.de", "<e-mail>,<e-mail>"},
        {"no address here", "no address here"},
        {"user@localhost", "user@localhost"},
        {"@ann.example", "@ann.example"},
        {"ends with @", "ends with @"},
        {"two @@ signs a@@b.c", "two @@ signs a@@b.c"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(server::ServerLog::Redact(in), out) << in;
}

// With the log in a file the port is read from it.
int PortFromLog(const std::filesystem::path& file) {
    // 2000 rounds with 5 ms of sleep give the server at least 10 s to come up.
    for (int i = 0; i < 2000; ++i) {
        for (const auto& line : ReadLines(file)) {
            // The server may be in the middle of writing the last line. With exceptions off, a
            // half line gives a discarded value and is read again in the next round.
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            const std::string m = j.value("message", "");
            if (m.rfind("listening on 127.0.0.1:", 0) == 0) return std::atoi(m.c_str() + m.rfind(':') + 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // No listening socket reports port 0, so it can stand for "not found"; the caller asserts on
    // it.
    return 0;
}

TEST(ServerLog, AJsonLogFileHoldsTheEventsAndNoSecretAndSighupReopensIt) {
    // Declared before the server, so the child process is stopped before the directory object goes
    // away.
    TempDir dir;
    const auto file = dir.Path() / "server.log";
    ChildProcess server({BUBBLES_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0", "--accounts-db",
                         (dir.Path() / "accounts.db").string(), "--log-format", "json", "--log",
                         file.string()});
    const int port = PortFromLog(file);
    ASSERT_GT(port, 0);

    // A nickname may be an address too.
    TestClient ann("ann.player@example.org"), bob("Bob");
    for (auto* c : {&ann, &bob}) c->Listen("BoardHash", {ArgType::Int, ArgType::Int});
    ASSERT_TRUE(ConnectToMaster(ann, port));
    ASSERT_TRUE(ConnectToMaster(bob, port));
    // Ann must be in the room before Bob asks for it by name, or his join could come before the
    // room exists.
    ASSERT_TRUE(ann.service.CreateRoom("Logged"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));
    ASSERT_TRUE(bob.service.JoinRoom("Logged"));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.Saw("JoinedRoom"); }));

    const std::string email = "secret.owner@example.org";
    const std::string password = "correct horse battery";
    const auto up =
        Post(port, "/v1/signup",
             R"({"email":")" + email + R"(","password":")" + password + R"(","displayName":"Sam"})");
    ASSERT_EQ(up.status, 201) << up.body;
    // Sign-up hands out tokens of its own, apart from those of the sign-in below; both pairs are
    // searched for at the end.
    const auto account = nlohmann::json::parse(up.body);
    const auto in =
        Post(port, "/v1/signin", R"({"email":")" + email + R"(","password":")" + password + R"("})");
    ASSERT_EQ(in.status, 200);
    const auto signedIn = nlohmann::json::parse(in.body);
    EXPECT_EQ(
        Post(port, "/v1/signin", R"({"email":")" + email + R"(","password":"not the password"})").status,
        401);
    EXPECT_EQ(Post(port, "/v1/me", "", signedIn["accessToken"]).status, 200);
    EXPECT_EQ(Post(port, "/v1/token",
                   R"({"refreshToken":")" + signedIn["refreshToken"].get<std::string>() + R"("})")
                  .status,
              200);

    // Rotated away: the server keeps writing into the moved file until SIGHUP.
    const auto rotated = dir.Path() / "server.log.1";
    // A rename does not touch the server's open descriptor, which goes on pointing at the same
    // file under its new name.
    std::filesystem::rename(file, rotated);
    // A result of 0 says the signal was sent, not that it was handled, hence the wait for the new
    // file.
    ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
    for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(file));
    // Nobody was dropped: the room still relays, and the new file has the next lines.
    ASSERT_TRUE(ann.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{1}, std::int32_t{2}}));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.calls.size() == 1u; }));
    ASSERT_TRUE(bob.service.LeaveRoom());
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.Saw("PlayerLeft:Bob"); }));
    EXPECT_FALSE(ann.Saw("Disconnected"));
    // Stop returns the exit status, so 0 means a clean end on SIGTERM and not a SIGKILL after the
    // timeout. It also has to come before the files are read, as the last lines are written by
    // then.
    EXPECT_EQ(server.Stop(), 0);

    std::vector<std::string> lines = ReadLines(rotated);
    const auto fresh = ReadLines(file);
    ASSERT_FALSE(fresh.empty());
    // Old file first, then the new one, which keeps the lines in the order they were written.
    lines.insert(lines.end(), fresh.begin(), fresh.end());
    std::string all;
    bool roomLine = false, accountLine = false, leftInNewFile = false, reloadLine = false;
    for (const auto& line : lines) {
        all += line + "\n";
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        for (const char* key : {"time", "level", "node", "event", "message"})
            EXPECT_TRUE(j.contains(key)) << key << " in " << line;
        // Entries without a room or connection are legal, so value() supplies defaults that cannot
        // match: an empty name and connection 0.
        if (j["event"] == "room_joined" && j.value("room", "") == "Logged" && j.value("connection", 0) > 0)
            roomLine = true;
        if (j["event"] == "signed_in" && j.value("account", "") == account["userId"]) accountLine = true;
        if (j["event"] == "reload") reloadLine = true;
    }
    // Searched in the new file alone: in the joined lines it would also be found if the server had
    // kept writing to the moved file.
    for (const auto& line : fresh) leftInNewFile |= line.find("left room 'Logged'") != std::string::npos;
    EXPECT_TRUE(roomLine);
    EXPECT_TRUE(accountLine);
    EXPECT_TRUE(reloadLine);
    EXPECT_TRUE(leftInNewFile);
    for (const std::string& secret :
         {email, password, std::string("not the password"), std::string("ann.player@example.org"),
          signedIn["accessToken"].get<std::string>(), signedIn["refreshToken"].get<std::string>(),
          account["accessToken"].get<std::string>(), account["refreshToken"].get<std::string>()}) {
        // The search runs over the raw text of both files, so a secret is found in whichever field
        // it stands.
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
