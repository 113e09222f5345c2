#pragma once
// Replays in a run: records the match of every game scene (in a window, or with --record FILE) and,
// with --replay FILE, plays one back in the scene it came from. Scene builds report here first
// (RegisterScenes), so the shared random source is set before the scene draws from it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_context.h"
#include "match/replay/replay_file.h"

namespace app {

// The daily board being played: its day and whether the day's scored attempt was used before.
struct DailyAttempt {
    std::string day;
    bool practice = false;
};

class ReplaySession {
  public:
    // For a run: whether its matches are recorded, and the replay it plays (if any).
    static void Configure(const CommandLine& options, bool record, std::optional<bubbles::Replay> playing);
    // Before a scene's builder runs.
    static void OnSceneBuild(const std::string& scene, const SceneContext& context);
    // Ends the run's recording and playback (GameRun::Finish, tests).
    static void Shutdown();

    // The replay being played, if any.
    static const std::optional<bubbles::Replay>& Playing();
    // What the played replay came to in this run: its own score, digest and frames (set at its end).
    static const std::optional<bubbles::Replay>& PlayedResult();
    // The daily board of the scene being built or played, if it is one.
    static std::optional<DailyAttempt> CurrentDaily();
    // The last match recorded in this run.
    static const std::optional<bubbles::Replay>& LastRecorded();
    // Called with each recorded match as it ends (the data folder's store and --record FILE listen).
    static void SetFinishedHandler(std::function<void(const bubbles::Replay&)> handler);
};

// The scene options a replay is played with (its scene, seed and options), to parse as a command line.
std::vector<std::string> ReplayArguments(const bubbles::Replay& replay);

}  // namespace app
