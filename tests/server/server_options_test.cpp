// bubbles-server's options table: the command line, its refusals and the usage text made from it.
#include "server_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::ParseOutcome;
using server::ServerSettings;

// Feeds argument lists to ParseCommandLine and checks the settings, the outcome and the exact
// error text, then checks the layout of UsageText. Accepted and refused command lines are tables
// of cases, and each case starts from fresh settings so that nothing carries over from the one
// before. No server is started, and the argument lists hold the options without a program name.
TEST(ServerOptions, CommandLineSetsEveryKindOfOption) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const ServerSettings&)> holds;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{"--port", "0"}, [](const ServerSettings& s) { return s.rooms.port == 0; }, "port 0"},
        {{"--port", "65535"}, [](const ServerSettings& s) { return s.rooms.port == 65535; }, "top port"},
        {{"--bind", "::1", "--name", "n1"},
         [](const ServerSettings& s) { return s.rooms.bind == "::1" && s.name == "n1"; },
         "texts"},
        {{"--no-accounts", "--quiet"},
         [](const ServerSettings& s) { return !s.accountsOn && s.rooms.quiet; },
         "switches"},
        {{"--accounts-db", ""},
         [](const ServerSettings& s) { return s.accountsDbGiven && s.accountsDb.empty(); },
         "an empty value is still given"},
        {{"--account-queue", "7", "--account-per-client", "2"},
         [](const ServerSettings& s) {
             return s.worker.hashing.waiting == 7 && s.worker.hashing.perClient == 2;
         },
         "account worker"},
        {{"--connections-per-client", "0"},
         [](const ServerSettings& s) { return s.rooms.connectionsPerClient == 0; },
         "zero lifts a bound"},
        {{"--port", "1", "--port", "2"},
         [](const ServerSettings& s) { return s.rooms.port == 2; },
         "last wins"},
        {{}, [](const ServerSettings& s) { return s.rooms.port == 7350 && s.accountsOn; }, "defaults"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case: the last case has no arguments and relies on seeing the
        // defaults.
        ServerSettings s;
        const auto r = server::ParseCommandLine(c.args, s);
        // The conditions make sense only after a successful parse, so a refusal ends the test here
        // and prints the parser's error.
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
        EXPECT_TRUE(c.holds(s));
    }
}

TEST(ServerOptions, CommandLineRefusals) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // 65536 is one above the top port, the twenty nines do not fit in 64 bits, and 12x must not
    // pass as 12. Zero is refused for --max-rooms though --connections-per-client takes it, and an
    // empty value is refused for a number though --accounts-db takes it. --bind with nothing after
    // it has an error of its own.
    const std::vector<Case> cases = {
        {{"--port", "65536"}, "bad value for --port: 65536"},
        {{"--port", "-1"}, "bad value for --port: -1"},
        {{"--port", "12x"}, "bad value for --port: 12x"},
        {{"--max-rooms", "99999999999999999999"}, "bad value for --max-rooms: 99999999999999999999"},
        {{"--max-rooms", "0"}, "bad value for --max-rooms: 0"},
        {{"--rate", ""}, "bad value for --rate: "},
        {{"--bind"}, "--bind needs a value"},
        {{"--frobnicate"}, "unknown option --frobnicate (try --help)"},
        {{"port", "1"}, "unknown option port (try --help)"},
        {{"-port", "1"}, "unknown option -port (try --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ServerSettings s;
        const auto r = server::ParseCommandLine(c.args, s);
        EXPECT_EQ(r.outcome, ParseOutcome::Fail);
        EXPECT_EQ(r.error, c.error);
    }
    ServerSettings s;
    // --help ends the parse where it stands: the unknown option after it is never reported.
    EXPECT_EQ(server::ParseCommandLine({"--port", "9", "--help", "--frobnicate"}, s).outcome,
              ParseOutcome::Help);
}

TEST(ServerOptions, UsageNamesEveryOptionOnceWithItsValue) {
    const std::string usage = server::UsageText();
    // The two leading spaces and the value name tie each text to the option's own line, so a
    // mention inside another option's description does not count. The one that ends in a newline
    // is so long that its description starts on the next line.
    for (const char* head : {"  --port N ", "  --redis HOST:PORT ", "  --no-accounts ", "  --help ",
                             "  --connections-per-client N\n", "  --tls-key FILE "}) {
        EXPECT_EQ(usage.find(head), usage.rfind(head)) << head;
        // find and rfind also agree when both find nothing, so presence needs its own check.
        EXPECT_NE(usage.find(head), std::string::npos) << head;
    }
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        // The last line must end in a newline too.
        ASSERT_NE(end, std::string::npos);
        // The newline is not counted: a line may hold 108 characters before it.
        EXPECT_LE(end - start, 108u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
