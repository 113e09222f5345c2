#pragma once
// A shooter's match played again with each throw put directly on the cell its replay names, at the frame
// it names, instead of flown there: the second check of bubbles-verify, for a device whose physics flew a
// throw otherwise than this build does. The lander of a scene checks each throw against the game's
// rules (the kind the launcher offered; a free cell that something holds and that an aim reaches) and
// lands it; the game's own rules do the rest. The first throw that breaks a rule ends the run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/replay/replay_file.h"
#include "platform/game_object.h"

namespace app {

class CellLanding {
  public:
    // The runs that follow put their shooters' throws on these cells, until End; endFrame is the frame of
    // the match's last line. A landing's flight time is checked only when timed says its frame is the
    // file's (an older file's landing takes the frame this build's flight landed at).
    static void Begin(std::vector<bubbles::ReplayLanding> landings, std::vector<bool> timed,
                      std::uint64_t endFrame);
    static bool Timed(std::size_t index);
    static void End();
    static bool Active();
    static const std::vector<bubbles::ReplayLanding>& Landings();
    static std::uint64_t EndFrame();
    // The first rule broken ("throw N at c,r: ..."); empty while none is.
    static const std::string& Refusal();
    static void Refuse(std::string detail);
    // Throws made so far in the run.
    static int Throws();
    static void CountThrow();
};

class CellLander : public platform::Component {
  public:
    // The world frame of the scene's build: scene frames count from it, as the replay's do.
    std::uint64_t baseFrame = 0;

    void Update() override;

  protected:
    // True with the kind of a throw made since the last call.
    virtual bool NewThrow(int& kind) = 0;
    // Checks the landing against the board as it is now and lands the throw; what is wrong, or empty.
    // flight: the frames from the throw to its landing, when the replay names its frame.
    virtual std::string Land(const bubbles::ReplayLanding& landing, std::optional<std::uint64_t> flight) = 0;
    // A throw after the last landing left no landing behind when it ended the match as it met the board:
    // ends the match so if the board allows it; what is wrong, or empty. The default allows nothing.
    virtual std::string EndMatch() = 0;
    // Frames from that throw's contact to the match's last line.
    virtual std::uint64_t EndingFrames() const = 0;
    virtual bool MatchEnded() const = 0;

  private:
    std::uint64_t FrameNow() const;

    bool inFlight_ = false;
    bool ending_ = false;
    int index_ = -1;
    std::uint64_t landAt_ = 0;
    std::uint64_t thrownAt_ = 0;
};

// "c,r".
std::string CellName(int column, int row);

// Whether a flight of pathLength at perFrame a frame takes about `flight` frames: an honest device's
// steps and frames may fall a few frames either way.
bool FlightTakes(double pathLength, double perFrame, std::uint64_t flight);

}  // namespace app
