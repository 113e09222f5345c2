// The arcade shooter as tools drive it: a whole scripted match through the executable, its state lines
// checked against the rules, repeatable from the seed. Its option errors are with the others in
// bubbles_cli_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

using testing_support::RunBubbles;
using testing_support::RunResult;

// cells[row][column]: "-1", a kind, or a kind with "b".
using Grid = std::array<std::array<std::string, 6>, 10>;

Grid ParseGrid(const std::string& text) {
    Grid g{};
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        const auto colon = item.find(':');
        const auto eq = item.find('=');
        g.at(std::stoul(item.substr(0, colon))).at(std::stoul(item.substr(colon + 1, eq - colon - 1))) =
            item.substr(eq + 1);
    }
    return g;
}

int Count(const Grid& g) {
    int n = 0;
    for (const auto& row : g)
        for (const auto& c : row) n += c != "-1" ? 1 : 0;
    return n;
}

// The arcade's own lines; the application's scene and window lines are left out, as tools do.
std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.value("event", "") == "scene" || j.value("event", "") == "window") continue;
        lines.push_back(std::move(j));
    }
    return lines;
}

std::string Aims(int count) {
    // Fans across the field, with bank shots off both walls.
    const char* pattern[] = {"0,2", "-1.1,1", "1.1,1", "-0.6,2", "0.6,2", "-3,0", "3,0", "0.2,2"};
    std::string aims;
    for (int i = 0; i < count; ++i) aims += std::string(pattern[i % 8]) + " ";
    return aims;
}

}  // namespace

TEST(ArcadeCliTest, AScriptedMatchFollowsTheRulesToItsEndAndRepeatsFromItsSeed) {
    testing_support::TempDir dir;
    const std::string args = "--headless --scene Arcade --seed 11 --print-state --aims \"" + Aims(60) + "\"";
    const RunResult run = RunBubbles(args, dir);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(RunBubbles(args, dir).out, run.out);

    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 3u);
    const nlohmann::json& first = lines.front();
    ASSERT_EQ(first["event"], "field");
    EXPECT_EQ(first["columns"], 6);
    EXPECT_EQ(first["rows"], 10);
    Grid field = ParseGrid(first["field"]);
    EXPECT_EQ(Count(field), 12);  // two full rows to start with

    int score = 0, shots = 0, descents = 0, removals = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const nlohmann::json& l = lines[i];
        SCOPED_TRACE(l.dump());
        const Grid before = ParseGrid(l["before"]);
        const Grid after = ParseGrid(l["after"]);
        EXPECT_EQ(before, field);  // each change starts from where the last one left the field
        if (l["event"] == "attached") {
            ++shots;
            // Every bubble that leaves the field, popped, blasted or dropped, is worth 10.
            const int left = Count(before) + 1 - Count(after);
            EXPECT_EQ(l["score"].get<int>() - score, 10 * left);
            score = l["score"];
            if (left == 0) {
                // Nothing popped: the shot rests in its column at the first free row from its cell down.
                const int x = l["cell"][0];
                int y = l["cell"][1];
                while (before[y][x] != "-1") ++y;
                Grid expected = before;
                expected[y][x] = std::to_string(l["kind"].get<int>()) + (l["bomb"] ? "b" : "");
                EXPECT_EQ(after, expected);
            } else {
                ++removals;
            }
        } else {
            ASSERT_EQ(l["event"], "descent");
            ++descents;
            // One row down, and a full new row on top, in the same step.
            for (int x = 0; x < 6; ++x) {
                EXPECT_NE(after[0][x], "-1");
                for (int y = 0; y < 9; ++y) EXPECT_EQ(after[y + 1][x], before[y][x]);
            }
        }
        field = after;
    }
    const nlohmann::json& end = lines.back();
    ASSERT_EQ(end["event"], "end");
    EXPECT_EQ(end["score"], score);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", score);
    EXPECT_EQ(end["shown"], digits);
    EXPECT_GT(shots, 5);
    EXPECT_GT(descents, 0);
    EXPECT_GT(removals, 0);
}

TEST(ArcadeCliTest, WithoutThePeriodicStepsOnlyShotsChangeTheField) {
    testing_support::TempDir dir;
    // Two blues at the top left; a blue shot straight up column 2 pops them and drops what hung below.
    const RunResult run = RunBubbles(
        "--headless --scene Arcade --seed 1 --periodic off --print-state --field "
        "\"0:0=0;0:1=0;1:1=1;2:1=1;3:1=3;4:1=2;0:4=3;0:5=3;1:4=2;1:5=1;2:5=1;\" --aims \"-0.4,2\"",
        dir);
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const nlohmann::json& shot = lines[1];
    EXPECT_EQ(shot["event"], "attached");
    EXPECT_EQ(shot["cell"], nlohmann::json::parse("[2,0]"));
    EXPECT_EQ(shot["kind"], 0);
    const Grid after = ParseGrid(shot["after"]);
    EXPECT_EQ(Count(after), 5);
    EXPECT_EQ(after[0][4], "3");
    EXPECT_EQ(shot["score"], 70);
}
