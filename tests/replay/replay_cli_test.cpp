// Recorded matches played again: the same event lines byte for byte, and bubbles-verify's verdicts on
// faithful and edited replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../app/cli_runner.h"
#include "../platform/temp_dir.h"

namespace {

using testing_support::ReadAll;
using testing_support::RunBubbles;
using testing_support::RunResult;
using testing_support::TempDir;

// Taps and a drag as a window would deliver them: the input a player's replay carries.
const char* const kPlayerInput =
    "0.5 move 90 90\n0.5 move 120 130\n0.5 move 150 170\n"  // one frame's moves, kept as one
    "1.0 tap 270 480\n1.2 tap 270 480\n2.0 tap 200 500\n2.2 tap 200 500\n"
    "3.0 drag 100 600 300 600 0.3\n4.0 tap 300 400\n4.3 tap 300 400\n5.0 tap 150 700\n5.2 tap 150 700\n";

struct Recorded {
    RunResult run;
    std::string replayPath;
    nlohmann::json replay;
};

Recorded Record(const std::string& args, const TempDir& dir, const std::string& name = "match.json") {
    Recorded r;
    r.replayPath = dir / name;
    std::ofstream(dir / "input.txt") << kPlayerInput;
    r.run = RunBubbles("--headless --print-state --record " + r.replayPath + " " + args, dir);
    r.replay = nlohmann::json::parse(ReadAll(r.replayPath), nullptr, false);
    return r;
}

RunResult Verify(const std::string& path, const TempDir& dir) {
    const std::string cmd = std::string(BUBBLES_VERIFY_EXE) + " " + path + " 2>" + (dir / "verify_err.txt");
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

nlohmann::json VerdictOf(const RunResult& r) { return nlohmann::json::parse(r.out, nullptr, false); }

void Write(const std::string& path, const nlohmann::json& j) { std::ofstream(path) << j.dump(); }

struct ModeCase {
    const char* name;
    const char* mode;
    std::string args;
};

class ReplayRoundTrip : public ::testing::TestWithParam<ModeCase> {};

// The replay prints exactly the original run's lines, and the verifier accepts it with its score.
TEST_P(ReplayRoundTrip, PlaysTheSameLinesAndIsAccepted) {
    TempDir dir;
    const ModeCase& c = GetParam();
    std::string args = c.args;
    if (args.find("INPUT") != std::string::npos) args.replace(args.find("INPUT"), 5, dir / "input.txt");
    const Recorded rec = Record(args, dir);
    ASSERT_EQ(rec.run.exitCode, 0);
    ASSERT_TRUE(rec.replay.is_object()) << "no replay written";
    EXPECT_EQ(rec.replay["format"], "bubbles-replay");
    EXPECT_EQ(rec.replay["mode"], c.mode);
    const std::string matchId = rec.replay["matchId"];
    EXPECT_EQ(matchId.size(), 32u);

    const RunResult again = RunBubbles("--headless --print-state --replay " + rec.replayPath, dir);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, rec.run.out);

    const RunResult verdict = Verify(rec.replayPath, dir);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.out;
    const nlohmann::json v = VerdictOf(verdict);
    EXPECT_EQ(v.value("ok", false), true) << verdict.out;
    EXPECT_EQ(v.value("score", -1), rec.replay["score"].get<int>());
    EXPECT_EQ(v.value("digest", ""), rec.replay["digest"].get<std::string>());
    EXPECT_EQ(v.value("mode", ""), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplayRoundTrip,
    ::testing::Values(
        ModeCase{"TapAutoplaySeed1", "tap", "--scene TapGame --seed 1 --autoplay best"},
        ModeCase{"TapAutoplayRandomSeed7", "tap", "--scene TapGame --seed 7 --autoplay random --mode left"},
        ModeCase{"TapPlayerInput", "tap", "--scene TapGame --seed 4 --input INPUT --seconds 70"},
        ModeCase{"ColumnsAutoplay", "tapColumns", "--scene TapGameColumns --seed 2 --autoplay best"},
        ModeCase{"ColumnsPlayerInput", "tapColumns",
                 "--scene TapGameColumns --seed 9 --input INPUT --seconds 70"},
        ModeCase{"GunPlayerInput", "gun", "--scene GunGame --seed 2 --input INPUT --seconds 900"},
        ModeCase{"ArcadePlayerInput", "arcade", "--scene Arcade --seed 5 --input INPUT --seconds 900"},
        ModeCase{"ComputerAutoplay", "computer", "--scene AiGame --seed 6 --autoplay best"},
        ModeCase{"ComputerPlayerInput", "computer", "--scene AiGame --seed 3 --input INPUT --seconds 70"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

class ReplayTampering : public ::testing::Test {
  protected:
    void SetUp() override {
        rec_ = Record("--scene TapGame --seed 4 --input " + (dir_ / "input.txt") + " --seconds 70", dir_);
        ASSERT_TRUE(rec_.replay.is_object());
        ASSERT_FALSE(rec_.replay["input"].empty());
    }
    // The verdict on the replay as `edit` leaves it.
    nlohmann::json VerdictAfter(const std::function<void(nlohmann::json&)>& edit, int* exitCode = nullptr) {
        nlohmann::json j = rec_.replay;
        edit(j);
        const std::string path = dir_ / "edited.json";
        Write(path, j);
        const RunResult r = Verify(path, dir_);
        if (exitCode) *exitCode = r.exitCode;
        return VerdictOf(r);
    }
    TempDir dir_;
    Recorded rec_;
};

TEST_F(ReplayTampering, EditedReplaysAreRefusedWithTheirReason) {
    struct Edit {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* reason;
    };
    const std::vector<Edit> edits = {
        {"a higher score", [](nlohmann::json& j) { j["score"] = j["score"].get<int>() + 20; },
         "score_mismatch"},
        {"the first tap moved to another bubble",
         [](nlohmann::json& j) {
             for (auto& e : j["input"])
                 if (e[1] == "md" || e[1] == "mu") {
                     e[2] = 90.0;
                     e[3] = 300.0;
                 }
         },
         "score_mismatch"},
        {"a digest of other events", [](nlohmann::json& j) { j["digest"] = std::string(64, 'a'); },
         "digest_mismatch"},
        {"another game version", [](nlohmann::json& j) { j["gameVersion"] = "0.0.1"; }, "version"},
        {"no input list", [](nlohmann::json& j) { j.erase("input"); }, "malformed"},
        {"a match id that is no id", [](nlohmann::json& j) { j["matchId"] = "../../etc"; }, "malformed"},
        {"a scene of another mode", [](nlohmann::json& j) { j["scene"] = "GunGame"; }, "malformed"},
        {"an online match",
         [](nlohmann::json& j) {
             j["mode"] = "online";
             j["scene"] = "OnlineGame";
         },
         "mode"},
        {"a daily board on another seed",
         [](nlohmann::json& j) {
             j["mode"] = "daily";
             j["scene"] = "Daily";
             j["day"] = "2027-01-02";
         },
         "daily_seed"},
    };
    for (const Edit& e : edits) {
        int code = -1;
        const nlohmann::json v = VerdictAfter(e.edit, &code);
        EXPECT_EQ(code, 1) << e.what;
        EXPECT_EQ(v.value("ok", true), false) << e.what;
        EXPECT_EQ(v.value("reason", ""), e.reason) << e.what << ": " << v.dump();
        EXPECT_FALSE(v.value("detail", "").empty()) << e.what;
    }
}

TEST_F(ReplayTampering, AnotherVersionIsRefusedByTheGameWithOneLine) {
    nlohmann::json j = rec_.replay;
    j["gameVersion"] = "0.0.1";
    const std::string path = dir_ / "old.json";
    Write(path, j);
    std::string err;
    const RunResult r = RunBubbles("--headless --print-state --replay " + path, dir_, "", &err);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(err.find("a replay of bubbles 0.0.1 cannot be played by bubbles"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(BubblesVerify, UsageErrorsExitWithTwo) {
    TempDir dir;
    EXPECT_EQ(Verify(dir / "missing.json", dir).exitCode, 2);
    EXPECT_EQ(Verify("", dir).exitCode, 2);
    const std::string junk = dir / "junk.json";
    std::ofstream(junk) << "not json";
    const RunResult r = Verify(junk, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(VerdictOf(r).value("reason", ""), "malformed");
}

TEST(BubblesVerify, ReadsTheReplayFromStandardInput) {
    TempDir dir;
    const Recorded rec = Record("--scene TapGame --seed 3 --autoplay best", dir);
    ASSERT_TRUE(rec.replay.is_object());
    const RunResult r = Verify("- < " + rec.replayPath, dir);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(VerdictOf(r).value("frames", 0u), rec.replay["frames"].get<unsigned>());
}

}  // namespace

namespace {

std::vector<nlohmann::json> KeptReplays(const TempDir& dir) {
    std::vector<nlohmann::json> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "replays", ec))
        out.push_back(nlohmann::json::parse(ReadAll(entry.path().string()), nullptr, false));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.value("practice", false) < b.value("practice", false);
    });
    return out;
}

std::string FirstBoard(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"settled\"") != std::string::npos) return line;
    return {};
}

// The day's board is the same on any device, whatever its time zone; the day's second attempt is practice.
TEST(DailyBoard, OneScoredAttemptADayThenPractice) {
    TempDir east, west;
    const RunResult first =
        RunBubbles("--headless --print-state --scene Daily --autoplay best", east, "TZ=Pacific/Kiritimati");
    const RunResult other =
        RunBubbles("--headless --print-state --scene Daily --autoplay best", west, "TZ=America/Adak");
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_FALSE(FirstBoard(first.out).empty());
    EXPECT_EQ(FirstBoard(first.out), FirstBoard(other.out));
    const RunResult again = RunBubbles("--headless --print-state --scene Daily --autoplay best", east);
    EXPECT_EQ(again.out, first.out);

    const std::vector<nlohmann::json> kept = KeptReplays(east);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_FALSE(kept[0].value("practice", false));
    EXPECT_TRUE(kept[1].value("practice", false));
    for (const auto& r : kept) {
        EXPECT_EQ(r["mode"], "daily");
        EXPECT_EQ(r["day"], kept[0]["day"]);
        EXPECT_EQ(r["seed"], kept[0]["seed"]);
    }
    EXPECT_EQ(KeptReplays(west).size(), 1u);
    EXPECT_FALSE(KeptReplays(west)[0].value("practice", false));
}

TEST(DailyBoard, AReplayOfTheDayIsAcceptedWithItsDay) {
    TempDir dir;
    const Recorded rec = Record("--scene Daily --autoplay best", dir);
    ASSERT_TRUE(rec.replay.is_object());
    const nlohmann::json v = VerdictOf(Verify(rec.replayPath, dir));
    EXPECT_TRUE(v.value("ok", false)) << v.dump();
    EXPECT_EQ(v.value("day", ""), rec.replay["day"]);
    EXPECT_EQ(v.value("seed", 0ull), rec.replay["seed"].get<unsigned long long>());
}

}  // namespace

namespace {

// What a shooter's replay comes to: accepted by the physics or by its cells (`checked`), or refused with
// a reason whose detail names what failed.
struct Outcome {
    const char* checked;  // "physics" or "cells" when accepted
    const char* reason;   // when refused
    const char* detail;   // a part of the refusal's detail
};

struct LandingEdit {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    Outcome outcome;
};

void ExpectOutcomes(const nlohmann::json& replay, const std::vector<LandingEdit>& edits, const TempDir& dir) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const LandingEdit& e = edits[i];
        SCOPED_TRACE(e.what);
        nlohmann::json j = replay;
        e.edit(j);
        const std::string path = dir / ("edited" + std::to_string(i) + ".json");
        Write(path, j);
        const RunResult r = Verify(path, dir);
        const nlohmann::json v = VerdictOf(r);
        if (e.outcome.checked) {
            EXPECT_EQ(r.exitCode, 0) << r.out;
            EXPECT_EQ(v.value("checked", ""), e.outcome.checked) << r.out;
            EXPECT_EQ(v.value("score", -1), j["score"].get<int>());
            // The digest of a match put on its cells says nothing; the file's is handed on.
            EXPECT_EQ(v.value("digest", ""), j["digest"].get<std::string>());
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_EQ(v.value("reason", ""), e.outcome.reason) << r.out;
            EXPECT_NE(v.value("detail", "").find(e.outcome.detail), std::string::npos) << r.out;
        }
    }
}

// A landing of the first throw, moved or changed.
std::function<void(nlohmann::json&)> FirstLanding(nlohmann::json landing) {
    return [landing](nlohmann::json& j) { j["landings"][0] = landing; };
}
// Events another device's physics would have printed differently.
void OtherEvents(nlohmann::json& j) { j["digest"] = std::string(64, 'a'); }

const Outcome kPhysics{"physics", nullptr, nullptr};
const Outcome kCells{"cells", nullptr, nullptr};
Outcome Refused(const char* reason, const char* detail) { return {nullptr, reason, detail}; }

// Three rows: kind 0 at (1,0) and (2,0), a pocket at (0,1) closed by the wall and three bubbles, a column
// at the right whose foot sits in the last row. Seed 1's first throw (kind 0) meets (2,0) at (3,0) and
// pops three; the second meets the column's foot from below and ends the match.
const char* const kGunBoard = "0:0=3;0:1=0;0:2=0;0:5=3;0:6=3;0:8=3;1:1=3;1:8=3;2:0=3;2:8=3;";
const char* const kGunAims = "-0.6,3.5 2.4,2.3";

TEST(ShooterReplay, GunLandingCellsAreCheckedByTheRules) {
    TempDir dir;
    const Recorded rec = Record(
        "--scene GunGame --seed 1 --board \"" + std::string(kGunBoard) + "\" --aims \"" + kGunAims + "\"",
        dir);
    ASSERT_TRUE(rec.replay.is_object());
    ASSERT_EQ(rec.replay["landings"], nlohmann::json::parse("[[3,0,0,103]]")) << "the fixture changed";
    ASSERT_EQ(rec.replay["score"], 30);
    const std::vector<LandingEdit> edits = {
        {"as recorded", [](nlohmann::json&) {}, kPhysics},
        {"other events", OtherEvents, kCells},
        {"other events, landings of an older file without frames",
         [](nlohmann::json& j) {
             OtherEvents(j);
             j["landings"][0].erase(3);
         },
         kCells},
        {"moved to (4,0), where it pops nothing, with the score it gives",
         [](nlohmann::json& j) {
             FirstLanding({4, 0, 0, 103})(j);
             j["score"] = 0;
         },
         kCells},
        {"moved to (4,0) with the score of (3,0)", FirstLanding({4, 0, 0, 103}),
         Refused("score_mismatch", "plays to 0")},
        {"a higher score", [](nlohmann::json& j) { j["score"] = 40; },
         Refused("score_mismatch", "plays to 30")},
        {"the pocket, behind a wall of bubbles", FirstLanding({0, 1, 0, 103}),
         Refused("rules", "throw 1 at 0,1: no aim from the launcher reaches the cell")},
        {"a cell in the air", FirstLanding({3, 1, 0, 103}),
         Refused("rules", "throw 1 at 3,1: nothing holds the cell")},
        {"a cell taken", FirstLanding({2, 0, 0, 103}), Refused("rules", "throw 1 at 2,0: the cell is taken")},
        {"off the board", FirstLanding({3, 7, 0, 103}), Refused("rules", "off the board")},
        {"another kind", FirstLanding({3, 0, 1, 103}), Refused("rules", "the launcher offered kind 0")},
        {"a flight too short",
         [](nlohmann::json& j) {
             OtherEvents(j);
             FirstLanding({3, 0, 0, 90})(j);
         },
         Refused("rules", "frames of flight")},
        {"a throw added",
         [](nlohmann::json& j) {
             j["landings"].push_back({4, 0, 2, 150});
         },
         Refused("rules", "throw 2")},
        // Left out, the throw is the one that ended the match: it may, meeting the column's foot.
        {"the throw left out", [](nlohmann::json& j) { j["landings"] = nlohmann::json::array(); },
         Refused("score_mismatch", "plays to 0")},
    };
    ExpectOutcomes(rec.replay, edits, dir);
}

// Another device's physics flies the same aim to another cell: its landings, score and events (here those
// of a throw aimed elsewhere) are not what this build flies, and its cells are accepted by the rules.
TEST(ShooterReplay, AThrowAnotherDeviceFlewElsewhereIsAcceptedByItsCells) {
    TempDir dir;
    const std::string board = std::string("--scene GunGame --seed 1 --board \"") + kGunBoard + "\" --aims ";
    const Recorded here = Record(board + "\"" + kGunAims + "\"", dir, "here.json");
    const Recorded there = Record(board + "\"0.6,3.5 2.4,2.3\"", dir, "there.json");
    ASSERT_TRUE(here.replay.is_object() && there.replay.is_object());
    ASSERT_NE(here.replay["landings"], there.replay["landings"]);
    nlohmann::json device = here.replay;
    for (const char* key : {"landings", "score", "digest", "frames"}) device[key] = there.replay[key];
    ExpectOutcomes(device, {{"the other device's match", [](nlohmann::json&) {}, kCells}}, dir);
}

// The arcade's field: a pocket at (2,0) and (2,1) closed by three bubbles; seed 3's first shot (kind 2)
// goes under the pair in column 5 and pops three.
TEST(ShooterReplay, ArcadeLandingCellsAreCheckedByTheRules) {
    TempDir dir;
    const Recorded rec = Record(
        "--scene Arcade --seed 3 --field \"0:0=0;0:1=0;0:3=1;0:4=1;0:5=2;1:5=2;1:1=3;1:3=3;2:2=3;\" --aims "
        "\"0.9,1 0.5,1\"",
        dir);
    ASSERT_TRUE(rec.replay.is_object());
    ASSERT_EQ(rec.replay["landings"][0], nlohmann::json::parse("[5,2,2,23]")) << "the fixture changed";
    const std::vector<LandingEdit> edits = {
        {"as recorded", [](nlohmann::json&) {}, kPhysics},
        {"other events", OtherEvents, kCells},
        {"the pocket", FirstLanding({2, 0, 2, 23}), Refused("rules", "throw 1 at 2,0: no aim")},
        {"a cell in the air", FirstLanding({0, 5, 2, 23}), Refused("rules", "nothing holds the cell")},
        {"off the field", FirstLanding({1, 40, 2, 23}), Refused("rules", "off the field")},
        {"another kind", FirstLanding({5, 2, 1, 23}), Refused("rules", "the launcher offered kind 2")},
        {"a higher score", [](nlohmann::json& j) { j["score"] = j["score"].get<int>() + 10; },
         Refused("score_mismatch", "it says")},
    };
    ExpectOutcomes(rec.replay, edits, dir);
}

// A gun game prints one landed line for throws that land in quick succession; a file written when its
// landings were those lines (without frames) is still compared with them.
TEST(ShooterReplay, AnOlderGunReplayWhoseLandingsAreItsLinesIsAccepted) {
    TempDir dir;
    const Recorded rec =
        Record("--scene GunGame --seed 2 --input " + (dir / "input.txt") + " --seconds 900", dir);
    ASSERT_TRUE(rec.replay.is_object());
    nlohmann::json lines = nlohmann::json::array();
    std::istringstream out(rec.run.out);
    for (std::string line; std::getline(out, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e.value("event", "") == "landed")
            lines.push_back({e["cell"][0], e["cell"][1], e["kind"]});
    }
    ASSERT_LT(lines.size(), rec.replay["landings"].size()) << "the fixture changed: every throw has its line";
    nlohmann::json older = rec.replay;
    older["landings"] = lines;
    ExpectOutcomes(older, {{"landings as the lines were", [](nlohmann::json&) {}, kPhysics}}, dir);
}

// A player's drags: seed 2's fifth shot is still flying when the field steps down onto it, and attaches
// in a cell the step filled (its flight cell was free when it left).
TEST(ShooterReplay, AShotTheFieldCameDownOntoIsAcceptedByItsCells) {
    TempDir dir;
    std::ofstream(dir / "drags.txt") << "1 tap 270 480\n1.2 tap 270 480\n2 drag 270 800 120 300 0.2\n"
                                        "3.5 drag 270 800 400 280 0.2\n5 tap 200 500\n5.2 tap 200 500\n"
                                        "6.5 drag 270 800 260 250 0.2\n";
    const Recorded rec = Record("--scene Arcade --seed 2 --seconds 900 --input " + (dir / "drags.txt"), dir);
    ASSERT_TRUE(rec.replay.is_object());
    bool ontoTheShot = false;
    std::istringstream lines(rec.run.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || e.value("event", "") != "attached") continue;
        const std::string cell =
            std::to_string(e["cell"][1].get<int>()) + ":" + std::to_string(e["cell"][0].get<int>()) + "=";
        const std::string before = e["before"];
        const auto at = before.find(";" + cell);
        ontoTheShot =
            ontoTheShot || (at != std::string::npos && before.compare(at + 1 + cell.size(), 2, "-1") != 0);
    }
    ASSERT_TRUE(ontoTheShot) << "the fixture changed: no shot attached in a taken cell";
    ExpectOutcomes(rec.replay, {{"other events", OtherEvents, kCells}}, dir);
}

// A shot that goes into the last row ends the arcade match and leaves no landing: the cell check lets a
// throw after the last landing end it only where an aim sends it there.
TEST(ShooterReplay, AnArcadeShotThatEndsTheMatchIsCheckedToo) {
    TempDir dir;
    const Recorded rec = Record(
        "--scene Arcade --seed 3 --periodic off --aims \"-1.0,-1.5\" --field "
        "\"0:0=0;1:0=1;2:0=0;3:0=1;4:0=0;5:0=1;6:0=0;7:0=1;8:0=0;\"",
        dir);
    ASSERT_TRUE(rec.replay.is_object());
    ASSERT_FALSE(rec.replay.contains("landings")) << "the fixture changed";
    ExpectOutcomes(rec.replay, {{"other events", OtherEvents, kCells}}, dir);
}

}  // namespace

namespace {

// A match played in a window (SDL's offscreen driver) on the real clock: its replay, played headless,
// prints the same lines. The window keeps running after the match, so the run is ended once the replay
// file is there.
TEST(WindowedReplay, AWindowsMatchReplaysHeadlessToTheSameLines) {
    TempDir dir;
    const std::string replay = dir / "window.json";
    const std::string lines = dir / "window.txt";
    const std::string cmd =
        "cd " + dir.Path().string() + " && (SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + BUBBLES_EXE +
        " --prefs " + (dir / "prefs.db") +
        " --scene TapGame --seed 4 --refill off --unlimited-time"
        " --board \"0:0=0;0:1=0;0:2=1;1:0=3;1:1=3;1:2=1;2:0=2;2:1=2;2:2=1;\" --autoplay best --print-state"
        " --seconds 120 --record " +
        replay + " > " + lines + " 2>/dev/null & pid=$!; i=0; while [ ! -f " + replay +
        " ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; kill $pid; wait $pid; true)";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(replay)) << "the window's match left no replay";
    const RunResult again = RunBubbles("--headless --print-state --replay " + replay, dir);
    EXPECT_EQ(again.exitCode, 0);
    // The window's run printed its lines up to the match's end (and nothing after it).
    std::string windowLines = ReadAll(lines);
    ASSERT_NE(windowLines.find("\"event\":\"end\""), std::string::npos);
    EXPECT_EQ(again.out,
              windowLines.substr(0, windowLines.find('\n', windowLines.find("\"event\":\"end\"")) + 1));
    EXPECT_TRUE(VerdictOf(Verify(replay, dir)).value("ok", false));
}

}  // namespace
