// bubbles-server --config FILE: the file's lines, flags over the file, and a bad file's line and key.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../platform/temp_dir.h"
#include "raw_http.h"
#include "server_options.h"
#include "server_process.h"

namespace {

using server::ParseOutcome;
using server::ServerSettings;

// Each text is parsed into fresh settings, and the case's own check looks only at the fields its
// lines should have changed.
TEST(ServerConfigFile, GoodFilesSetWhatTheirLinesSay) {
    struct Case {
        const char* what;
        std::string text;
        std::function<bool(const ServerSettings&)> holds;
    };
    // The texts fix the format's finer rules. Blanks and a carriage return around a value are
    // dropped, so "  bind=::1  \r\n" gives "::1". Only the first = splits a line and a # inside a
    // value is kept, so public-host becomes "a=b#c". The last line needs no newline, and an empty
    // file leaves the default port 7350.
    const std::vector<Case> cases = {
        {"numbers, texts and a switch",
         "port = 7777\naccounts-db = /var/lib/bubbles-server/accounts.db\nquiet = true\n",
         [](const ServerSettings& s) {
             return s.rooms.port == 7777 && s.accountsDb == "/var/lib/bubbles-server/accounts.db" &&
                    s.rooms.quiet;
         }},
        {"comments, blank lines, blanks and CRLF",
         "# a comment\n; another\n\n   \n  bind=::1  \r\nname =node-7\n",
         [](const ServerSettings& s) { return s.rooms.bind == "::1" && s.name == "node-7"; }},
        {"a switch set false", "no-accounts = false\n", [](const ServerSettings& s) { return s.accountsOn; }},
        {"no-accounts true", "no-accounts = true", [](const ServerSettings& s) { return !s.accountsOn; }},
        {"quotes keep an empty value", "accounts-db = \"\"\n",
         [](const ServerSettings& s) { return s.accountsDbGiven && s.accountsDb.empty(); }},
        {"a value holding = and #", "public-host = a=b#c\n",
         [](const ServerSettings& s) { return s.rooms.publicHost == "a=b#c"; }},
        {"json logs and a drain", "log-format = json\ndrain-sec = 0\n",
         [](const ServerSettings& s) { return s.logFormat == server::LogFormat::Json && s.drainSec == 0; }},
        {"an empty file", "", [](const ServerSettings& s) { return s.rooms.port == 7350; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSettings s;
        const auto r = server::ParseConfigText(c.text, "f.conf", s);
        // Fatal, because settings from a text that failed to parse say nothing about the check
        // that follows.
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
        EXPECT_TRUE(c.holds(s));
    }
}

TEST(ServerConfigFile, BadFilesNameTheLineAndTheKey) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"port = 7777\nprot = 1\n", "f.conf:2: prot: unknown setting"},
        {"\n\nport = 70000\n", "f.conf:3: port: bad value '70000'"},
        {"port = \n", "f.conf:1: port: bad value ''"},
        {"quiet = yes\n", "f.conf:1: quiet: bad value 'yes' (true or false)"},
        {"log-format = xml\n", "f.conf:1: log-format: bad value 'xml'"},
        {"# fine\nport 7777\n", "f.conf:2: expected name = value, found 'port 7777'"},
        {"= 7777\n", "f.conf:1: a value without a name"},
        {"port = 1\nport = 2\n", "f.conf:2: port: set twice (first on line 1)"},
        {"--port = 1\n", "f.conf:1: --port: unknown setting"},
        {"help = true\n", "f.conf:1: help: unknown setting"},
        {"config = other.conf\n", "f.conf:1: config: unknown setting"},
        {"[server]\n", "f.conf:1: expected name = value, found '[server]'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ServerSettings s;
        const auto r = server::ParseConfigText(c.text, "f.conf", s);
        EXPECT_EQ(r.outcome, ParseOutcome::Fail);
        // The whole message is compared, so a change of wording, file name or line number has to
        // be made here too.
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(ServerConfigFile, FlagsOverrideTheFileWhereverConfigStands) {
    testing_support::TempDir dir;
    const std::string file = (dir.Path() / "server.conf").string();
    std::ofstream(file) << "port = 7777\nname = from-file\nquiet = true\n";
    // The second order is the telling one: if arguments were simply applied from left to right,
    // the file's 7777 would replace the 8888 already set.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--config", file, "--port", "8888"},
                                                                  {"--port", "8888", "--config", file}}) {
        ServerSettings s;
        const auto r = server::ParseCommandLine(args, s);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
        EXPECT_EQ(s.rooms.port, 8888);
        EXPECT_EQ(s.name, "from-file");
        EXPECT_TRUE(s.rooms.quiet);
    }
    ServerSettings s;
    const auto missing = server::ParseCommandLine({"--config", file + ".gone"}, s);
    EXPECT_EQ(missing.outcome, ParseOutcome::Fail);
    // rfind with position 0 tests for a prefix. The text after it, the cause of the failure, is
    // left open and only printed.
    EXPECT_EQ(missing.error.rfind("--config: cannot read " + file + ".gone: ", 0), 0u) << missing.error;
}

TEST(ServerConfigFile, TheServerRunsFromItsFileAndABadOneStopsItWithOneLine) {
    testing_support::TempDir dir;
    const std::string good = (dir.Path() / "good.conf").string();
    std::ofstream(good)
        << "# as installed\nbind = 127.0.0.1\nport = 0\nno-accounts = true\nname = conf-node\n";
    {
        // Port 0 lets the system pick a free port, so the real one has to be read from the line
        // the server prints.
        testing_support::ChildProcess server({BUBBLES_SERVER_EXE, "--config", good});
        const auto line = server.WaitForLine("listening on 127.0.0.1:", std::chrono::seconds(10));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->rfind("bubbles-server[conf-node]: ", 0), 0u) << *line;
        // The line has earlier colons, one of them right after "bubbles-server[conf-node]", so the
        // port is what follows the last one.
        testing_support::RawHttpConnection c(std::atoi(line->c_str() + line->rfind(':') + 1));
        ASSERT_TRUE(c.Send("GET", "/v1/me"));
        EXPECT_EQ(c.Read(std::chrono::seconds(10)).status, 404);  // no accounts, as the file says
    }
    const std::string bad = (dir.Path() / "bad.conf").string();
    std::ofstream(bad) << "port = 0\nmax-rooms = lots\n";
    // The shell gets the server's path as $0 and its arguments as $@. The order of the
    // redirections matters: stderr first takes over the captured output, then stdout is thrown
    // away; the other way round both would be lost. exec puts the server in the shell's place, so
    // the exit code is the server's own.
    std::vector<std::string> sh = {"/bin/sh",          "-c",       "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                   BUBBLES_SERVER_EXE, "--config", bad};
    testing_support::ChildProcess server(sh);
    EXPECT_EQ(server.WaitForExit(std::chrono::seconds(10)), 2);
    const auto lines = server.Lines();
    // Exactly one line: a usage text or a second message on stderr would fail here.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "bubbles-server: " + bad + ":2: max-rooms: bad value 'lots'");
}

}  // namespace
