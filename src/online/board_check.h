#pragma once
// Our own check that the two boards stay equal: after every settled move both devices send a hash of
// their board; on a mismatch the master client sends its whole board (empty cells kept as -1), and the
// other device rebuilds from it.
#include <cstdint>
#include <map>
#include <optional>

#include "generation/grid_behaviour.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

// The hashes of both boards by move number; says which move first shows two different boards.
class BoardHashLedger {
  public:
    // Each returns the move number when both hashes of that move are known and differ.
    std::optional<int> RecordMine(int move, std::int32_t hash);
    std::optional<int> RecordTheirs(int move, std::int32_t hash);
    int Compared() const { return compared_; }
    int Mismatches() const { return mismatches_; }

  private:
    std::optional<int> Compare(int move);
    std::map<int, std::int32_t> mine_, theirs_;
    int compared_ = 0;
    int mismatches_ = 0;
};

class BoardCheck : public platform::Component {
  public:
    BoardHashLedger ledger;

    void Awake() override;
    void Start() override;

    // Remote operations.
    void BoardHash(int move, std::int32_t hash);
    void ResyncBoard(const std::string& matrixStr, int row, int column, int move);
    // Replaces every bubble of this board with the given matrix (-1: empty cell).
    static void RebuildBoard(const MatrixGroup& matrix);
    // Moves counted on this board; a device coming back takes the other's count, so both number the
    // next move alike.
    int MoveCount() const { return moves_; }
    void SetMoveCount(int moves) {
        moves_ = moves;
        pending_ = false;
    }

  private:
    void CountMove();
    void BoardSettled();
    void OnMismatch(int move);
    platform::Ref<platform::NetworkView> view_;
    platform::Subscription pops_;
    platform::Subscription settled_;
    int moves_ = 0;
    bool pending_ = false;
};

}  // namespace bubbles
