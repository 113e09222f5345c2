#pragma once
// The bubbles executable: options, services, the first scene and the frame loop.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "match/replay/replay_file.h"

namespace app {

// Every run's game logic goes in whole frames of this length (a real-time loop plays as many as it owes).
inline constexpr float kFrameSec = 1.0f / 60.0f;

class InputScriptPlayer;

// What the program around the game can do: a desktop process may hold a frame back for the account
// service's answer; a browser page may not block at all.
struct RunHost {
    bool canBlock = true;
    // A replay already read (the verifier's): played as --replay would play it.
    std::optional<bubbles::Replay> replay;
};

// One run of the game, frame by frame, for frame loops of any kind.
class GameRun {
  public:
    // Parses the options and starts everything; null when the run ends before its first frame (help,
    // version, icon, bad options), with the exit code in code.
    static std::unique_ptr<GameRun> Start(const std::vector<std::string>& args, int& code,
                                          const RunHost& host = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // One frame; false once the run is over (nothing ran).
    bool Frame();
    // The frames a real-time loop owes at once (a window or page that woke late): only the last is drawn
    // and only the first asks the display for input. False once the run is over.
    bool CatchUp(int frames);
    // Saves the screenshot, stops everything and returns the exit code.
    int Finish();

    const CommandLine& Options() const { return options_; }
    bool RealTime() const { return realTime_; }

  private:
    GameRun(CommandLine options, const RunHost& host);

    CommandLine options_;
    RunHost host_;
    bool realTime_ = true;
    std::unique_ptr<InputScriptPlayer> scriptPlayer_;
    int frameLimit_ = -1;
    int frame_ = 0;
};

// The desktop's frame loop: returns the process exit code: 0, or 2 for bad options or input files.
int RunGame(const std::vector<std::string>& args);

}  // namespace app
