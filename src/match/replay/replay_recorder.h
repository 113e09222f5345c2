#pragma once
// Records the match of the scene being built: every input event queued before a frame's input pass
// (the window's, a script's), numbered by the scene's frames, and a digest of the scene's event lines
// until the match's last one, which gives the score: "end"; "result" for matches against an opponent;
// online also "opponent_left" (the other player left after this device's end) or the "OpponentLeft"
// notice (they left during the match; the score is the last one a line showed). An online match's
// traffic with the room service is recorded too (RecordRoom). Events queued after the pass are the
// game's own answers to earlier input and come again when the replay is played.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "match/replay/replay_file.h"

namespace bubbles {

class ReplayRoomRecorder;

class ReplayRecorder {
  public:
    // Starts listening; `replay` holds what is known at the start (mode, seed, options, ...).
    explicit ReplayRecorder(Replay replay);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Called once with the finished replay, from inside the frame of the match's last line.
    std::function<void(const Replay&)> onFinished;
    // Off: the scene's landing lines are not its landings; the scene reports every throw through
    // AddLanding instead (the gun game prints one line for throws that land in quick succession).
    bool landingLines = true;

    bool Finished() const { return finished_; }
    const Replay& replay() const { return replay_; }
    // The scene's frames so far.
    std::uint64_t FrameNow() const;
    // Feeds one event line (the recorder listens to StateOutput itself; tests may call it).
    void OnLine(const std::string& line);
    // One throw's landing; worldFrame: the world frame its contact began.
    void AddLanding(ReplayLanding landing, std::uint64_t worldFrame);
    // Records what `service` hands the game and what the game sends, until the match's end.
    void RecordRoom(platform::RoomService& service, std::set<std::string> secretServerCalls);

  private:
    void OnInput(const platform::InputEvent& event, bool afterPoll);

    Replay replay_;
    std::uint64_t baseFrame_ = 0;
    struct Hash;
    std::unique_ptr<Hash> hash_;
    std::unique_ptr<ReplayRoomRecorder> room_;
    bool finished_ = false;
    long long lastScore_ = 0;  // the last score a line showed
};

}  // namespace bubbles
