#pragma once
// The replay file: one JSON object holding what a finished match needs to be played again exactly (the
// scene, its options and stored settings, the random state at its start and the input queued per fixed
// frame) and what it came to (score, the digest of its event lines). docs/REPLAYS.md describes it.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "match/replay/replay_room.h"
#include "platform/input.h"

namespace bubbles {

constexpr int kReplayFormatVersion = 1;
constexpr std::size_t kMaxReplayBytes = 256 * 1024;

// One event entering the input queue before the input pass of frame `frame` (1 = the scene's first).
struct ReplayInput {
    std::uint64_t frame = 0;
    platform::InputEvent event;
};

// Where a shooter's throw ended: the cell and the kind that landed there, in throw order, the scene
// frame its contact began (0: not recorded, as in files written before it was) and, for the gun game,
// whether the ceiling pinned it instead of a bubble it met.
struct ReplayLanding {
    int column = 0;
    int row = 0;
    int kind = 0;
    std::uint64_t frame = 0;
    bool pinned = false;
};

struct Replay {
    std::string gameVersion;
    std::string matchId;
    std::optional<std::string> accountId;
    std::string mode;  // "tap", "tapColumns", "gun", "arcade", "computer", "online", "daily"
    std::optional<std::string> day;
    std::string scene;        // the scene that was played (TapGame, GunGame, ...)
    std::uint64_t seed = 0;   // the run's seed
    int sceneBuild = 0;       // how often the scene was built before in its run
    std::string randomState;  // the shared random source at the scene's start; empty: MatchSeed's
    nlohmann::json options = nlohmann::json::object();   // the scene's options, named as on the command line
    nlohmann::json settings = nlohmann::json::object();  // the stored match settings the scene read
    bool practice = false;  // a daily board played again after its scored attempt
    long long score = 0;
    std::string finishedAt;
    std::string digest;
    std::uint64_t frames = 0;  // the frame of the match's last event line
    std::vector<ReplayInput> input;
    std::vector<ReplayLanding> landings;
    // An online match: the room service as the scene found it, every event it handed the game and
    // everything the game sent, by frame.
    std::optional<ReplayRoom> room;
    std::vector<ReplayMessage> messages;
    std::vector<ReplaySend> sent;
};

// The shared random source's seed for the sceneBuild-th build of a scene in a run of this seed (the
// first build keeps the run's seed, so a run started in a game plays as it always did).
std::uint64_t MatchSeed(std::uint64_t runSeed, int sceneBuild);

// The mode name of a game scene, empty for scenes that are no match.
std::string ModeOfScene(const std::string& scene);

std::string ReplayToText(const Replay& replay);
// Reads a replay; an empty result, or one line saying what is wrong with it.
std::string ParseReplay(const std::string& text, Replay& out);

// 32 lowercase hex digits from the system's random source.
std::string NewMatchId();
// Now, as "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcTimestampNow();
// SHA-256 as 64 lowercase hex digits.
std::string Sha256Hex(const std::string& data);

}  // namespace bubbles
