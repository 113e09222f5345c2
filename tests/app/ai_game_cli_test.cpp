// A whole scripted match against the computer, and the totals finished matches leave in the stored
// settings from one start of the game to the next.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "platform/prefs.h"

namespace {

// Runs bubbles with the folder's settings file; standard error is discarded. Empty on a failed run.
std::string RunGame(const std::string& args, const testing_support::TempDir& dir) {
    // The shell splits args, so several options can go in one string.
    const std::string cmd =
        std::string(BUBBLES_EXE) + " --prefs " + (dir / "prefs.db") + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    // Reads to the end of the output before pclose, which waits for the game; a game blocked on a
    // full pipe would never exit.
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // A crash or a nonzero exit discards even the output already read, so a caller's check for
    // empty output catches it.
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    // The application's scene and window lines are left out, as tools do.
    for (std::string line; std::getline(in, line);) {
        // Parsing throws on a line that is not JSON, so stray text on standard output fails the
        // test.
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.value("event", "") == "scene" || j.value("event", "") == "window") continue;
        lines.push_back(std::move(j));
    }
    return lines;
}

int StoredInt(const testing_support::TempDir& dir, const std::string& key) {
    // Only to be called between runs: RunGame returns after the game has exited, and closing here
    // frees the file for the next start.
    platform::Prefs::Open(dir / "prefs.db");
    const int v = platform::Prefs::GetInt(key);
    platform::Prefs::Close();
    return v;
}

}  // namespace

TEST(AiGameCliTest, AScriptedMatchAlternatesTurnsAndEndsWithTheResult) {
    testing_support::TempDir dir;
    for (const char* autoplay : {"best", "random"}) {
        SCOPED_TRACE(autoplay);
        const std::string args =
            std::string("--headless --scene AiGame --seed 11 --print-state --autoplay ") + autoplay;
        const std::string out = RunGame(args, dir);
        ASSERT_FALSE(out.empty());
        // The second run starts with the settings the first one left, so the totals stored there
        // must not influence the play either.
        EXPECT_EQ(RunGame(args, dir), out) << "the same seed plays the same match";

        std::string side = "player";
        std::string settledBoard;
        int my = 0, other = 0, turns = 0;
        const auto lines = Lines(out);
        ASSERT_FALSE(lines.empty());
        // The last line is the result and is checked after the loop. Writing i + 1 on the left
        // avoids the wrap-around of size() - 1 on an empty list.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto& l = lines[i];
            ASSERT_NE(l["event"], "end") << "a computer match ends with its result";
            if (l["event"] == "settled") {
                // Keeps only the first settled board, which is the one dealt; later ones already
                // have moves in them.
                if (settledBoard.empty()) settledBoard = l["board"];
                continue;
            }
            if (l["event"] == "scene" || l["event"] == "window") continue;
            ASSERT_EQ(l["event"], "turn") << l.dump();
            EXPECT_EQ(l["side"], side) << "turn " << turns;
            if (turns == 0) {
                EXPECT_EQ(l["before"], settledBoard) << "the player moves first, on the board as dealt";
            }
            // Ten points a bubble: a group of 3 adds 30 to the side that moved, and the other
            // side's total must stay as it was.
            const int popped = l["popped"];
            EXPECT_GE(popped, 2);
            (side == "player" ? my : other) += 10 * popped;
            EXPECT_EQ(l["my"], my);
            EXPECT_EQ(l["other"], other);
            side = side == "player" ? "computer" : "player";
            ++turns;
        }
        // Without this the loop would prove nothing if the match ended before any turn was played.
        EXPECT_GT(turns, 10) << "a minute of play";
        const auto& result = lines.back();
        EXPECT_EQ(result.dump().substr(0, 18), R"({"event":"result",)") << "members in the documented order";
        EXPECT_EQ(result["my"], my);
        EXPECT_EQ(result["other"], other);
        EXPECT_EQ(result["outcome"], my > other ? "win" : my == other ? "draw" : "lose");
        EXPECT_FALSE(result["opponent"].get<std::string>().empty());
    }
}

TEST(AiGameCliTest, FinishedMatchesAddToTheirTotalsAcrossStarts) {
    // Both rounds share one folder, so the second adds to the totals the first stored. A total
    // that was overwritten would come out as the last match alone.
    testing_support::TempDir dir;
    int classic = 0, multiplayer = 0;
    for (int run = 0; run < 2; ++run) {
        const auto tap =
            Lines(RunGame("--headless --scene TapGame --seed 3 --autoplay best --print-state", dir));
        ASSERT_FALSE(tap.empty());
        classic += tap.back()["score"].get<int>();
        const auto ai =
            Lines(RunGame("--headless --scene AiGame --seed 4 --autoplay best --print-state", dir));
        ASSERT_FALSE(ai.empty());
        // Only the player's own points count towards the stored total, not the computer's.
        multiplayer += ai.back()["my"].get<int>();
    }
    // Sums of zero would match settings that were never written.
    EXPECT_GT(classic, 0);
    EXPECT_GT(multiplayer, 0);
    EXPECT_EQ(StoredInt(dir, "GuestScoreClassic"), classic);
    EXPECT_EQ(StoredInt(dir, "GuestScoreMultiplayer"), multiplayer);
    // Neither of the two scenes played here may add to this total.
    EXPECT_EQ(StoredInt(dir, "GuestScoreArcade"), 0);
}
