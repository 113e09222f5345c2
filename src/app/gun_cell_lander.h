#pragma once
// The gun game's lander for a replay checked by its landing cells (app/cell_lander.h): a throw leaves
// the launcher unpushed and, at its frame, is put on its cell by the game's own snap (a bubble met) or
// ceiling pin, whichever an aim reaching the cell meets first.
#include <optional>
#include <string>
#include <vector>

#include "app/cell_lander.h"
#include "app/throw_reach.h"
#include "board/board_snap.h"
#include "board/bubble_behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shooter/gungame_config.h"

namespace bubbles {
class BubbleGunController;
class ThrowBallSystem;
class ThrowBubbleCreator;
class TopBorderTrigger;
}  // namespace bubbles

namespace app {

// How a gun-game throw reaches a cell of a board (its geometry and what its cells hold): the lane from
// the launcher between the walls and the two things it can meet first (0: a bubble, 1: the ceiling). A
// rest whose nearest cell lies below the last row gives that cell: the match ends there.
struct GunReach {
    ThrowLane lane;
    std::vector<ReachContact> contacts;
    double perFrame = 0.0;  // how far a throw flies in one frame
};
GunReach GunReachOn(const bubbles::GunGameConfig& config, const bubbles::BoardGeometry& board,
                    const bubbles::SnapCellLookup& cells, ReachPoint launcher, double minSin, double radius);

class GunCellLander : public CellLander {
  public:
    bubbles::GunGameConfig config;
    platform::Ref<bubbles::ThrowBallSystem> thrower;
    platform::Ref<bubbles::ThrowBubbleCreator> launcher;
    platform::Ref<bubbles::BubbleGunController> gun;
    platform::Ref<bubbles::TopBorderTrigger> ceiling;

    void Start() override;

  protected:
    bool NewThrow(int& kind) override;
    std::string Land(const bubbles::ReplayLanding& landing, std::optional<std::uint64_t> flight) override;
    std::string EndMatch() override;
    // The snap comes a frame after the contact, the end line a frame after the snap.
    std::uint64_t EndingFrames() const override { return 2; }
    bool MatchEnded() const override;

  private:
    // Puts the throw in flight at the cell's centre and lets the game meet the board from there.
    void Put(const bubbles::BubbleRef& bubble, platform::Vec2 at, bool pinned);
    // The reach of a throw on a board holding these cells.
    GunReach ReachOn(const bubbles::BubbleRef& bubble, const bubbles::SnapCellLookup& cells) const;
    // Whether an aim reaches the cell through the board holding these cells or as it was when the bubble
    // left (a step down meanwhile may have brought the board onto it): 0 meeting a bubble, 1 only the
    // ceiling, -1 none.
    // pinned: the replay says how the throw ended (its flight met the ceiling first, or a bubble); unset
    // for an older file, where meeting a bubble goes first.
    int Reaches(const bubbles::BubbleRef& bubble, ReachCell target, std::optional<std::uint64_t> flight,
                const std::vector<char>& held, std::optional<bool> pinned) const;
    // The landing's checks on the board holding these cells (row by row); what is wrong, or empty.
    std::string Check(const bubbles::BubbleRef& bubble, const bubbles::ReplayLanding& landing,
                      std::optional<std::uint64_t> flight, const std::vector<char>& held, int& via) const;
    // The same a frame later, on the board as the snap reads it from the scene: a step down in the frame
    // of the contact moves the board before the snap.
    platform::Routine CheckAtSnap(bubbles::BubbleRef bubble, bubbles::ReplayLanding landing,
                                  std::optional<std::uint64_t> flight, std::string refusal);

    int seenThrows_ = 0;
    std::vector<char> atThrow_;  // the board's cells when the bubble left, row by row
};

}  // namespace app
