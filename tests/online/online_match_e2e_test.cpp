// Whole online matches between two game processes meeting on a real bubbles-server on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "../app/cli_runner.h"
#include "../board/board_fixture.h"
#include "../platform/temp_dir.h"
#include "../server/raw_websocket.h"
#include "../server/server_process.h"
#include "net/wire/room_protocol.h"
#include "platform/prefs.h"

using testing_support::ChildProcess;
using testing_support::OpenRawWebSocket;
using testing_support::RawWebSocket;
using testing_support::RoomServerProcess;
using testing_support::TempDir;

namespace {

// Three colours in short runs: a dozen moves or so until no group is left.
const std::string kBoard = BoardText({"00112", "20011", "12200", "01120"});

class OnlineMatchE2ETest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no game is started against a
    // server that has no port.
    void SetUp() override { ASSERT_GT(server.port(), 0); }

    // The name decides the prefs and log files. Two games of one match need different names; a
    // second start under the same name opens the prefs the first one left behind.
    std::unique_ptr<ChildProcess> Game(const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {BUBBLES_EXE,
                                         "--headless",
                                         "--scene",
                                         "Matchmaking",
                                         "--server",
                                         "127.0.0.1:" + std::to_string(server.port()),
                                         "--print-state",
                                         "--prefs",
                                         dir / (name + ".db"),
                                         "--log",
                                         dir / (name + ".log")};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(std::move(args));
    }

    static std::vector<nlohmann::json> Events(ChildProcess& p) {
        std::vector<nlohmann::json> out;
        for (const auto& line : p.Lines()) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("event")) out.push_back(std::move(j));
        }
        return out;
    }
    static std::vector<std::string> SettledBoards(ChildProcess& p) {
        std::vector<std::string> boards;
        for (const auto& e : Events(p))
            if (e["event"] == "settled" && (boards.empty() || boards.back() != e["board"]))
                boards.push_back(e["board"]);
        return boards;
    }
    static std::optional<nlohmann::json> Find(ChildProcess& p, const std::string& event) {
        for (const auto& e : Events(p))
            if (e["event"] == event) return e;
        return std::nullopt;
    }
    // The exit status once the run has ended by itself (it is stopped after 10 s).
    static int ExitStatus(ChildProcess& p) {
        for (int i = 0; i < 1000 && p.Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return p.Stop();
    }
    // The run's lines from its (last) match scene on: what its replay prints again.
    static std::vector<std::string> MatchLines(const std::vector<std::string>& lines) {
        const std::string scene = R"({"event":"scene","name":"OnlineGame"})";
        const auto from = std::find(lines.rbegin(), lines.rend(), scene);
        if (from == lines.rend()) return {};
        return std::vector<std::string>(from.base() - 1, lines.end());
    }
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static nlohmann::json ReadJson(const std::string& path) {
        return nlohmann::json::parse(testing_support::ReadAll(path), nullptr, false);
    }
    // Plays name's replay headless (or in a window, under envPrefix's X server) and returns its match lines;
    // the log of the run is kept to look for a departure from the recording.
    std::vector<std::string> Replayed(const std::string& name, const std::string& extra = "",
                                      const std::string& envPrefix = "") {
        std::string err;
        const testing_support::RunResult r =
            testing_support::RunBubbles("--print-state --log " + (dir / (name + "-replay.log")) +
                                            " --replay " + (dir / (name + ".json")) + " " + extra,
                                        dir, envPrefix, &err);
        EXPECT_EQ(r.exitCode, 0) << name << ": " << err;
        EXPECT_EQ(testing_support::ReadAll(dir / (name + "-replay.log")).find("left its recorded course"),
                  std::string::npos)
            << name << " sent what its recording did not";
        return MatchLines(SplitLines(r.out));
    }

    int StoredInt(const std::string& name, const std::string& key) {
        platform::Prefs::Open(dir / (name + ".db"));
        const int v = platform::Prefs::GetInt(key);
        platform::Prefs::Close();
        return v;
    }

    // A room whose host has been silent this long is passed over by join random when a livelier one waits.
    RoomServerProcess server{{"--quiet-room-sec", "5"}};
    TempDir dir;
};

}  // namespace

TEST_F(OnlineMatchE2ETest, TwoGamesPlayAWholeMatchOnEqualBoardsAndAgreeOnTheResult) {
    auto a = Game("a", {"--wait", "15", "--autoplay", "best", "--board", kBoard});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    auto b = Game("b", {"--wait", "15", "--autoplay", "random", "--board", kBoard});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"result\"", std::chrono::seconds(60)));
    ASSERT_TRUE(b->WaitForLine("\"event\":\"result\"", std::chrono::seconds(10)));
    EXPECT_EQ(ExitStatus(*a), 0);
    EXPECT_EQ(ExitStatus(*b), 0);

    const auto roomA = Find(*a, "room"), roomB = Find(*b, "room");
    ASSERT_TRUE(roomA && roomB);
    EXPECT_EQ((*roomA)["name"], (*roomB)["name"]);
    EXPECT_TRUE((*roomA)["master"]);
    EXPECT_FALSE((*roomB)["master"]);

    // The same boards, one after the other, on both devices, from the master's first to the last.
    const auto boardsA = SettledBoards(*a), boardsB = SettledBoards(*b);
    ASSERT_GE(boardsA.size(), 3u);
    EXPECT_EQ(boardsA.front(), kBoard);
    EXPECT_EQ(boardsA, boardsB);

    // Moves alternate, the master's first; each device counts only its own.
    int movesA = 0;
    std::string last = "opponent";
    for (const auto& e : Events(*a)) {
        if (e["event"] != "move") continue;
        EXPECT_NE(e["by"], last) << "move " << movesA;
        last = e["by"];
        ++movesA;
    }
    EXPECT_GE(movesA, 2);

    const auto resultA = Find(*a, "result"), resultB = Find(*b, "result");
    ASSERT_TRUE(resultA && resultB);
    EXPECT_EQ((*resultA)["my"], (*resultB)["other"]);
    EXPECT_EQ((*resultA)["other"], (*resultB)["my"]);
    const std::map<std::string, std::string> mirror = {{"win", "lose"}, {"lose", "win"}, {"draw", "draw"}};
    EXPECT_EQ(mirror.at((*resultA)["outcome"]), (*resultB)["outcome"]);
    EXPECT_EQ((*resultA)["opponent"], "Guest");
    EXPECT_EQ(StoredInt("a", "GuestScoreMultiplayer"), (*resultA)["my"].get<int>());
    EXPECT_EQ(StoredInt("b", "GuestScoreMultiplayer"), (*resultB)["my"].get<int>());
}

TEST_F(OnlineMatchE2ETest, EachSideRecordsTheMatchAndItsReplayPlaysItAgainWithoutTheServer) {
    auto a = Game("a", {"--wait", "15", "--autoplay", "best", "--board", kBoard, "--record", dir / "a.json"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    auto b =
        Game("b", {"--wait", "15", "--autoplay", "random", "--board", kBoard, "--record", dir / "b.json"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"result\"", std::chrono::seconds(60)));
    ASSERT_TRUE(b->WaitForLine("\"event\":\"result\"", std::chrono::seconds(10)));
    EXPECT_EQ(ExitStatus(*a), 0);
    EXPECT_EQ(ExitStatus(*b), 0);
    server.process().Stop();  // the replays meet nobody

    for (const std::string name : {"a", "b"}) {
        SCOPED_TRACE(name);
        ChildProcess& run = name == "a" ? *a : *b;
        const std::vector<std::string> match = MatchLines(run.Lines());
        ASSERT_GE(match.size(), 4u);
        ASSERT_NE(match.back().find("\"event\":\"result\""), std::string::npos);
        const nlohmann::json replay = ReadJson(dir / (name + ".json"));
        ASSERT_TRUE(replay.is_object()) << "no replay written";
        EXPECT_EQ(replay["mode"], "online");
        EXPECT_EQ(replay["scene"], "OnlineGame");
        EXPECT_EQ(replay["score"], Find(run, "result").value()["my"]);
        EXPECT_EQ(replay["room"]["local"] == replay["room"]["master"], name == "a");
        // The opponent's taps came as calls; the token for this device's place is not kept.
        int taps = 0;
        for (const auto& m : replay["messages"]) {
            if (m[1] == "rpc" && m[4] == "TryTapBubble") ++taps;
            if (m[1] == "rpc" && m[4] == "RejoinToken") {
                EXPECT_EQ(m[5], nlohmann::json::array({""}));
            }
        }
        EXPECT_GE(taps, 2);
        EXPECT_FALSE(replay["sent"].empty());

        EXPECT_EQ(Replayed(name, "--headless"), match);
        // bubbles-verify does not take it: the opponent's moves cannot be checked here.
        ChildProcess verify({BUBBLES_VERIFY_EXE, dir / (name + ".json")});
        EXPECT_EQ(verify.WaitForExit(std::chrono::seconds(10)), 1);
        const auto verdict = verify.Lines();
        ASSERT_EQ(verdict.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(verdict[0], nullptr, false).value("reason", ""), "mode");
    }
    // A window plays it the same, on a virtual display of its own when the machine has one (Xvfb names
    // the display it took, so runs side by side never share one).
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb for the window";
    ChildProcess display(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp"});
    // Its output is the display's number on a line of its own, among whatever it says on standard error.
    std::optional<std::string> number;
    for (int i = 0; i < 1000 && !number && display.Running(); ++i) {
        for (const auto& line : display.Lines())
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) number = line;
        if (!number) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(number) << "Xvfb did not start";
    const nlohmann::json replay = ReadJson(dir / "b.json");
    const std::string frames = std::to_string(replay["frames"].get<int>() + 2);
    EXPECT_EQ(Replayed("b", "--frames " + frames, "env DISPLAY=:" + *number), MatchLines(b->Lines()));
}

TEST_F(OnlineMatchE2ETest, NobodyJoiningLeadsToTheComputerMatch) {
    auto a = Game("a", {"--wait", "0", "--autoplay", "best"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    ASSERT_TRUE(a->WaitForLine("\"name\":\"AiGame\"", std::chrono::seconds(10)));
    a->Stop();
    EXPECT_FALSE(Find(*a, "result")) << "no online result";
}

TEST_F(OnlineMatchE2ETest, AnOpponentLeavingMidMatchIsToldThenSendsThePlayerBackToTheMenu) {
    // The second player never moves; a few seconds in, it leaves through the settings' "Menu".
    {
        std::ofstream script(dir / "leave.txt");
        script << "5 key escape\n5.5 tap \"Menu\"\n";
    }
    auto a = Game("a", {"--wait", "15", "--autoplay", "best", "--record", dir / "a.json"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    auto b = Game("b", {"--wait", "15", "--input", dir / "leave.txt", "--record", dir / "b.json"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"move\"", std::chrono::seconds(15)));
    ASSERT_TRUE(b->WaitForLine("\"name\":\"Menu\"", std::chrono::seconds(15)));
    ASSERT_TRUE(a->WaitForLine("\"name\":\"OpponentLeft\"", std::chrono::seconds(10)))
        << "told before going back";
    ASSERT_TRUE(a->WaitForLine("\"name\":\"Menu\"", std::chrono::seconds(10)));
    EXPECT_EQ(ExitStatus(*a), 0) << "the headless run ends in the menu";
    EXPECT_FALSE(Find(*a, "result"));
    EXPECT_EQ(StoredInt("a", "GuestScoreMultiplayer"), 0) << "a match left unfinished records nothing";

    // The match ended with the notice, and its replay plays it again up to there.
    EXPECT_FALSE(std::filesystem::exists(dir / "b.json")) << "the one who left has no match to replay";
    const nlohmann::json replay = ReadJson(dir / "a.json");
    ASSERT_TRUE(replay.is_object());
    std::vector<std::string> match = MatchLines(a->Lines());
    const auto notice = std::find(match.begin(), match.end(), R"({"event":"window","name":"OpponentLeft"})");
    ASSERT_NE(notice, match.end());
    match.erase(notice + 1, match.end());
    int lastScore = 0;
    for (const auto& e : Events(*a))
        if (e["event"] == "move") lastScore = e["my"];
    EXPECT_EQ(replay["score"], lastScore);
    bool gone = false;
    for (const auto& m : replay["messages"]) gone = gone || m[1] == "gone";
    EXPECT_TRUE(gone) << "the departure is part of the recording";
    EXPECT_EQ(Replayed("a", "--headless"), match);
}

TEST_F(OnlineMatchE2ETest, AKilledGameRestartedWithinAMinuteTakesItsPlaceBackAndTheMatchGoesOn) {
    // Either side may be the one that comes back; the master comes back without a board of its own.
    for (const bool killMaster : {false, true}) {
        SCOPED_TRACE(killMaster ? "the master is killed" : "the other player is killed");
        const std::string tag = killMaster ? "m" : "c";
        auto a = Game("a" + tag, {"--wait", "15", "--autoplay", "best", "--board", kBoard, "--record",
                                  dir / ("a" + tag + ".json")});
        ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
        auto b = Game("b" + tag, {"--wait", "15", "--autoplay", "random", "--board", kBoard, "--record",
                                  dir / ("b" + tag + ".json")});
        ASSERT_TRUE(b->WaitForLine("\"event\":\"move\"", std::chrono::seconds(15)));
        auto& killed = killMaster ? a : b;
        const std::string name = (killMaster ? "a" : "b") + tag;
        killed->Kill();  // its connection drops without a goodbye
        ASSERT_TRUE(server.process().WaitForLine("is kept 60 s", std::chrono::seconds(5)));
        auto back = Game(name, {"--wait", "15", "--autoplay", "random", "--board", kBoard, "--record",
                                dir / (name + ".json")});
        ASSERT_TRUE(back->WaitForLine("\"event\":\"rejoined\"", std::chrono::seconds(10)));
        auto& stayed = killMaster ? b : a;
        ASSERT_TRUE(stayed->WaitForLine("\"event\":\"result\"", std::chrono::seconds(60)));
        ASSERT_TRUE(back->WaitForLine("\"event\":\"result\"", std::chrono::seconds(10)));
        EXPECT_EQ(ExitStatus(*stayed), 0);
        EXPECT_EQ(ExitStatus(*back), 0);
        EXPECT_EQ(Find(*back, "room").value()["master"], killMaster) << "the same place, the same role";

        const auto resultS = Find(*stayed, "result"), resultB = Find(*back, "result");
        ASSERT_TRUE(resultS && resultB);
        EXPECT_EQ((*resultS)["my"], (*resultB)["other"]) << "the scores came back with the player";
        EXPECT_EQ((*resultS)["other"], (*resultB)["my"]);
        // From the board it was given on, the returned device saw every board the other saw.
        const auto boardsS = SettledBoards(*stayed), boardsB = SettledBoards(*back);
        ASSERT_FALSE(boardsB.empty());
        const auto from = std::find(boardsS.begin(), boardsS.end(), boardsB.front());
        ASSERT_NE(from, boardsS.end());
        EXPECT_EQ(std::vector<std::string>(from, boardsS.end()), boardsB);

        // Both matches play again from their replays: the one that saw its opponent away and back, and
        // the one that came back into a running match.
        const std::string stayedName = (killMaster ? "b" : "a") + tag;
        const nlohmann::json stayedReplay = ReadJson(dir / (stayedName + ".json"));
        const nlohmann::json backReplay = ReadJson(dir / (name + ".json"));
        ASSERT_TRUE(stayedReplay.is_object() && backReplay.is_object());
        std::set<std::string> serverCalls;
        for (const auto& m : stayedReplay["messages"])
            if (m[1] == "rpc" && m[2] == 0) serverCalls.insert(m[4].get<std::string>());
        EXPECT_TRUE(serverCalls.contains("PlayerAway") && serverCalls.contains("PlayerBack"));
        EXPECT_FALSE(stayedReplay["room"]["rejoining"]);
        EXPECT_TRUE(backReplay["room"]["rejoining"]);
        EXPECT_EQ(Replayed(stayedName, "--headless"), MatchLines(stayed->Lines()));
        EXPECT_EQ(Replayed(name, "--headless"), MatchLines(back->Lines()));
    }
}

TEST_F(OnlineMatchE2ETest, ARoomWhoseHostNeverSendsTheBoardIsLeftForARoomOfItsOwn) {
    // A client that only holds a room: it opens one and says nothing more.
    namespace net = platform::net;
    boost::asio::io_context io;
    RawWebSocket squatter(io);
    OpenRawWebSocket(squatter, server.port());
    squatter.binary(true);
    squatter.write(boost::asio::buffer(*net::Encode(net::Hello{"bubbles", "1", "squatter"})));
    squatter.write(boost::asio::buffer(*net::Encode(net::CreateRoom{"held", 2, true, true})));
    ASSERT_TRUE(server.process().WaitForLine("joined room 'held'", std::chrono::seconds(5)));

    // The board wait shortened from its 6 s; the give-up itself is what the test waits for.
    auto a = Game("a", {"--wait", "15", "--board-wait", "3", "--autoplay", "best", "--board", kBoard});
    ASSERT_TRUE(a->WaitForLine("\"name\":\"held\"", std::chrono::seconds(10)));
    // a gives the room up and opens its own, where the next player finds it.
    ASSERT_TRUE(a->WaitForLine("\"master\":true", std::chrono::seconds(15)));
    auto b = Game("b", {"--wait", "15", "--autoplay", "random", "--board", kBoard});
    ASSERT_TRUE(b->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    ASSERT_TRUE(a->WaitForLine("\"event\":\"move\"", std::chrono::seconds(15)));
    std::vector<std::string> roomsA;
    for (const auto& e : Events(*a))
        if (e["event"] == "room" && !e["name"].get<std::string>().empty()) roomsA.push_back(e["name"]);
    ASSERT_GE(roomsA.size(), 2u);
    EXPECT_EQ(roomsA.front(), "held");
    EXPECT_EQ(Find(*b, "room").value()["name"], roomsA.back());
    EXPECT_FALSE(Find(*a, "result")) << "leaving the silent room records no match";
    a->Stop();
    b->Stop();
}
