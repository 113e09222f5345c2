/*
 * Turns decided moves into motion: each entry point starts a routine that waits one step, checks
 * that the match is still on, and sends the bubbles off through their movers. Batches go all at
 * once or in the steps of a row or column ordering, and a new bubble goes alone. A move that will
 * not be started is given back with DropMove while its bubble is alive. Targets are looked up when
 * a bubble starts, because the matrix may have changed during the waits.
 */
#include "board/bubble_tap_game_movier.h"

#include <unordered_map>

#include "board/bubble_mover_down_system.h"
#include "board/match_link.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {
namespace {
// Gives back the moves of a batch that will not run. Destroyed bubbles are skipped, since DropMove
// needs the object itself.
void DropAll(const std::vector<BubbleRef>& bubbles) {
    for (const BubbleRef& b : bubbles)
        if (b.alive()) MatrixStatic::DropMove(*b.get());
}

// Where a bubble goes when its start comes: the cell the matrix holds it in now. A later resolution may
// have re-assigned it since this batch was decided, and a staggered batch may start it after that
// resolution's own start; the batch's target is only the fallback for a bubble no cell holds.
platform::Vec2 CurrentTarget(const BubbleRef& bubble, platform::Vec2 decided) {
    const platform::Vec2Int cell = MatrixStatic::GetMatrixPositionBubbleInMatrix(bubble);
    // A negative column means that no cell holds the bubble.
    if (cell.x < 0) return decided;
    return MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble(cell);
}
}  // namespace

void BubbleTapGameMovier::Awake() {
    if (!platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component)) return;
}

void BubbleTapGameMovier::Start() {
    _isPlaying = true;
    if (auto* endGame = MatchLink::endGame.get())
        endGame_ = endGame->Subscribe(this, &BubbleTapGameMovier::EndGame);
}

void BubbleTapGameMovier::EndGame() { _isPlaying = false; }

void BubbleTapGameMovier::AddBubblesMoveBehaviourMatrix(std::vector<BubbleRef> bubbles,
                                                        std::vector<platform::Vec2> positions) {
    // The routine takes the vectors by value and so owns them across its waits, whatever the
    // caller does with its own.
    StartRoutine(AddBubblesMoveBehaviourSimple(std::move(bubbles), std::move(positions)));
}

void BubbleTapGameMovier::AddBubblesMoveBehaviourRowsMatrix(std::vector<BubbleRef> bubbles,
                                                            std::vector<platform::Vec2> positions) {
    StartRoutine(AddBubblesMoveBehaviourRows(std::move(bubbles), std::move(positions)));
}

void BubbleTapGameMovier::AddBubblesMoveBehaviourColumnsMatrix(std::vector<BubbleRef> bubbles,
                                                               std::vector<platform::Vec2> positions) {
    StartRoutine(AddBubblesMoveBehaviourColumns(std::move(bubbles), std::move(positions)));
}

void BubbleTapGameMovier::AddBubbleMoveBehaviourNewBubble(const BubbleRef& bubble) {
    // The cell has to be assigned first, because the routine looks it up after its wait and
    // removes a bubble that has none.
    if (MatrixController::Instance.alive()) MatrixController::Instance->AddNewBubbleTaps(bubble);
    StartRoutine(AddBubbleMoveBehaviourSingle(bubble));
}

BubbleMoverDownSystem& BubbleTapGameMovier::MoverOf(BubbleBehaviour& bubble) {
    if (auto* mover = bubble.GetComponent<BubbleMoverDownSystem>()) return *mover;
    // The mover is added on first use, so a bubble needs none until it has to move.
    return bubble.gameObject().AddComponent<BubbleMoverDownSystem>();
}

void BubbleTapGameMovier::Reposition(const BubbleRef& bubble, platform::Vec2 position) {
    if (!bubble.alive()) return;
    BubbleMoverDownSystem& mover = MoverOf(*bubble.get());
    // Without game settings the mover keeps the values it already has.
    if (BubbleGameSetting::Instance.alive()) {
        const BubbleSettingsPreset& s = BubbleGameSetting::Instance->CurrentBubbleSettingsPreset;
        mover.SetNewSettings(s.Acceleration(), s.Speed(), s.Offset());
    }
    mover.Reposition(position);
}

platform::Routine BubbleTapGameMovier::AddBubblesMoveBehaviourSimple(std::vector<BubbleRef> bubbles,
                                                                     std::vector<platform::Vec2> positions) {
    co_await platform::Wait(kStepSec);
    if (!_isPlaying) {
        DropAll(bubbles);
        co_return;
    }
    for (size_t i = 0; i < bubbles.size(); ++i) {
        if (!bubbles[i].alive()) continue;
        // A bubble without a matching position is not started: with 5 bubbles and 3 positions, the
        // last two give their moves back.
        if (i >= positions.size()) {
            MatrixStatic::DropMove(*bubbles[i].get());
            continue;
        }
        Reposition(bubbles[i], CurrentTarget(bubbles[i], positions[i]));
    }
}

platform::Routine BubbleTapGameMovier::AddBubblesMoveBehaviourRows(std::vector<BubbleRef> bubbles,
                                                                   std::vector<platform::Vec2> positions) {
    return Staggered(std::move(bubbles), std::move(positions), false);
}

platform::Routine BubbleTapGameMovier::AddBubblesMoveBehaviourColumns(std::vector<BubbleRef> bubbles,
                                                                      std::vector<platform::Vec2> positions) {
    return Staggered(std::move(bubbles), std::move(positions), true);
}

platform::Routine BubbleTapGameMovier::Staggered(std::vector<BubbleRef> bubbles,
                                                 std::vector<platform::Vec2> positions, bool columns) {
    co_await platform::Wait(kStepSec);
    // The match may have ended during the wait, so the flag is read here and not when the batch
    // was handed over.
    if (!_isPlaying) {
        DropAll(bubbles);
        co_return;
    }
    const OrderingLists order = columns ? MatrixStatic::GetBubblesColumnsInGroupMatrix(bubbles, positions)
                                        : MatrixStatic::GetBubblesRowsInGroupMatrix(bubbles, positions);
    // Bubbles the ordering leaves out are never started; their decided moves are given back now.
    std::unordered_map<BubbleBehaviour*, int> unstarted;
    // Counts are kept instead of a plain set because a bubble may be listed more than once. Listed
    // twice but ordered once, it has 1 left and gives back one move.
    for (const BubbleRef& b : bubbles)
        if (b.alive()) ++unstarted[b.get()];
    for (const auto& step : order.bubbles)
        for (const BubbleRef& b : step)
            if (auto it = unstarted.find(b.get()); it != unstarted.end() && it->second > 0) --it->second;
    // This must finish before the first step, while no wait has passed since the alive check and
    // the raw pointers are still valid.
    for (auto& [bubble, left] : unstarted)
        for (; left > 0; --left) MatrixStatic::DropMove(*bubble);

    // Steps start one wait apart, the first at about 0.02 s, the second at 0.04 s and the third at
    // 0.06 s. Bubbles can be destroyed in between, so each is checked again when its turn comes.
    for (size_t s = 0; s < order.bubbles.size(); ++s) {
        for (size_t i = 0; i < order.bubbles[s].size(); ++i)
            if (order.bubbles[s][i].alive())
                Reposition(order.bubbles[s][i], CurrentTarget(order.bubbles[s][i], order.positions[s][i]));
        co_await platform::Wait(kStepSec);
    }
}

platform::Routine BubbleTapGameMovier::AddBubbleMoveBehaviourSingle(BubbleRef bubble) {
    co_await platform::Wait(kStepSec);
    // This comes before the match check because DropMove below dereferences the bubble.
    if (!bubble.alive()) co_return;
    if (!_isPlaying) {
        MatrixStatic::DropMove(*bubble.get());
        co_return;
    }
    const platform::Vec2Int cell = MatrixStatic::GetMatrixPositionBubbleInMatrix(bubble);
    if (cell.x < 0) {
        // No cell to go to: it would fly to the (-1, -1) fallback and hang off the board.
        platform::LogWarning("New bubble lost its cell; removed");
        // The move is given back while the bubble still exists; destroying it first would leave no
        // object to pass.
        MatrixStatic::DropMove(*bubble.get());
        platform::Destroy(&bubble->gameObject());
        co_return;
    }
    BubbleMoverDownSystem& mover = MoverOf(*bubble.get());
    if (BubbleGameSetting::Instance.alive()) {
        const BubbleSettingsPreset& s = BubbleGameSetting::Instance->CurrentBubbleSettingsPreset;
        mover.SetNewSettings(s.Acceleration(), s.Speed(), s.Offset());
    }
    // This overload reads the target from the matrix, which is why the cell was checked above.
    mover.Reposition();
}

void BubbleTapGameMovier::StartMotion(const std::vector<BubbleRef>& bubbles,
                                      const std::vector<platform::Vec2>& targets, TypeRepositions type,
                                      bool columnOrdering) {
    // Types other than All and Rows start no motion, so their moves are given back just as when
    // there is no starter.
    if (!Instance.alive() || (type != TypeRepositions::All && type != TypeRepositions::Rows)) {
        DropAll(bubbles);
        return;
    }
    if (type == TypeRepositions::All) {
        Instance->AddBubblesMoveBehaviourMatrix(bubbles, targets);
        return;
    }
    // The ordering matters only for Rows; All has already returned above.
    if (columnOrdering)
        Instance->AddBubblesMoveBehaviourColumnsMatrix(bubbles, targets);
    else
        Instance->AddBubblesMoveBehaviourRowsMatrix(bubbles, targets);
}

}  // namespace bubbles
