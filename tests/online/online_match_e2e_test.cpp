// Whole online matches between two game processes meeting on a real bubbles-server on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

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
    void SetUp() override { ASSERT_GT(server.port(), 0); }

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
    ASSERT_TRUE(a->WaitForLine("\"event\":\"result\"", std::chrono::seconds(25)));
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
    auto a = Game("a", {"--wait", "15", "--autoplay", "best"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
    auto b = Game("b", {"--wait", "15", "--input", dir / "leave.txt"});
    ASSERT_TRUE(a->WaitForLine("\"event\":\"move\"", std::chrono::seconds(15)));
    ASSERT_TRUE(b->WaitForLine("\"name\":\"Menu\"", std::chrono::seconds(15)));
    ASSERT_TRUE(a->WaitForLine("\"name\":\"OpponentLeft\"", std::chrono::seconds(10)))
        << "told before going back";
    ASSERT_TRUE(a->WaitForLine("\"name\":\"Menu\"", std::chrono::seconds(10)));
    EXPECT_EQ(ExitStatus(*a), 0) << "the headless run ends in the menu";
    EXPECT_FALSE(Find(*a, "result"));
    EXPECT_EQ(StoredInt("a", "GuestScoreMultiplayer"), 0) << "a match left unfinished records nothing";
}

TEST_F(OnlineMatchE2ETest, AKilledGameRestartedWithinAMinuteTakesItsPlaceBackAndTheMatchGoesOn) {
    // Either side may be the one that comes back; the master comes back without a board of its own.
    for (const bool killMaster : {false, true}) {
        SCOPED_TRACE(killMaster ? "the master is killed" : "the other player is killed");
        const std::string tag = killMaster ? "m" : "c";
        auto a = Game("a" + tag, {"--wait", "15", "--autoplay", "best", "--board", kBoard});
        ASSERT_TRUE(a->WaitForLine("\"event\":\"room\"", std::chrono::seconds(10)));
        auto b = Game("b" + tag, {"--wait", "15", "--autoplay", "random", "--board", kBoard});
        ASSERT_TRUE(b->WaitForLine("\"event\":\"move\"", std::chrono::seconds(15)));
        auto& killed = killMaster ? a : b;
        const std::string name = (killMaster ? "a" : "b") + tag;
        killed->Kill();  // its connection drops without a goodbye
        ASSERT_TRUE(server.process().WaitForLine("is kept 60 s", std::chrono::seconds(5)));
        auto back = Game(name, {"--wait", "15", "--autoplay", "random", "--board", kBoard});
        ASSERT_TRUE(back->WaitForLine("\"event\":\"rejoined\"", std::chrono::seconds(10)));
        auto& stayed = killMaster ? b : a;
        ASSERT_TRUE(stayed->WaitForLine("\"event\":\"result\"", std::chrono::seconds(30)));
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
