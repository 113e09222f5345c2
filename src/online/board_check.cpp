/*
 * Detects when the two players' boards have drifted apart and repairs the drift from one side's
 * board. Pops raise a move count; once the board settles, its hash is sent to the opponent under
 * that count and recorded in the ledger, where the opponent's hash for the same count meets it. On
 * a mismatch the device with IsGenerator set sends its whole board, and the receiver rebuilds from
 * it in order with the queued taps. Both devices must count moves alike, since the count is the
 * only key that pairs hashes. Once the match has ended, nothing more is sent or rebuilt.
 */
#include "online/board_check.h"

#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "generation/bubble_grid_generator.h"
#include "match/bubble_global_game_state.h"
#include "net/network_view.h"
#include "online/grid_generator_online.h"
#include "online/matrix_multiplayer_controller.h"
#include "online/matrix_parser.h"
#include "online/online_target.h"
#include "online/relayed_call_queue.h"
#include "platform/log.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

using platform::net::ArgType;

std::optional<int> BoardHashLedger::RecordMine(int move, std::int32_t hash) {
    mine_[move] = hash;
    return Compare(move);
}

std::optional<int> BoardHashLedger::RecordTheirs(int move, std::int32_t hash) {
    theirs_[move] = hash;
    return Compare(move);
}

// Returns the move only when both hashes are known and differ; nullopt means equal or still
// waiting, so hashes may arrive in either order. With mine holding moves 3 and 4 and theirs only
// 4, comparing 4 also drops my 3, which bounds both maps when one side skipped a count.
std::optional<int> BoardHashLedger::Compare(int move) {
    const auto a = mine_.find(move);
    const auto b = theirs_.find(move);
    if (a == mine_.end() || b == theirs_.end()) return std::nullopt;
    const bool differ = a->second != b->second;
    ++compared_;
    // Both sides of this move are known: older entries can go, nothing compares against them again.
    mine_.erase(mine_.begin(), std::next(a));
    theirs_.erase(theirs_.begin(), std::next(b));
    if (!differ) return std::nullopt;
    ++mismatches_;
    return move;
}

void BoardCheck::Awake() {
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    if (!view_.alive()) return;
    // The declared types must match the std::get calls by position, as std::get throws on another
    // alternative. BoardHash touches only the ledger unless a mismatch follows, so it runs at once
    // instead of queueing with the taps.
    view_->AddRpc("BoardHash", {ArgType::Int, ArgType::Int},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
                      BoardHash(std::get<std::int32_t>(a[0]), std::get<std::int32_t>(a[1]));
                  });
    view_->AddRpc("ResyncBoard", {ArgType::String, ArgType::Int, ArgType::Int, ArgType::Int},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
                      // The queued call may run after this handler has returned, so it holds
                      // copies of the arguments and a Ref to test whether this object still lives.
                      platform::Ref<BoardCheck> self(this);
                      std::string text = std::get<std::string>(a[0]);
                      const int row = std::get<std::int32_t>(a[1]);
                      const int column = std::get<std::int32_t>(a[2]);
                      const int move = std::get<std::int32_t>(a[3]);
                      // In order with the taps: applied on a settled board, before the taps after it.
                      RunInOrder(
                          [self, text, row, column, move] {
                              if (self.alive()) self->ResyncBoard(text, row, column, move);
                          },
                          true);
                  });
}

void BoardCheck::Start() {
    if (BubbleTapGameController::instance.alive())
        pops_ = BubbleTapGameController::instance->OnDestroy.Subscribe(this, &BoardCheck::CountMove);
    if (RelayedCallQueue::Instance.alive())
        settled_ = RelayedCallQueue::Instance->OnSettledBoard.Subscribe(this, &BoardCheck::BoardSettled);
}

// Only notes the pop; hashing waits for BoardSettled, because a board still in motion could differ
// between devices for no lasting reason.
void BoardCheck::CountMove() {
    ++moves_;
    pending_ = true;
}

namespace {
// Once this device's match has ended its board is cleared away: nothing to compare any more.
bool MatchOver() {
    const auto& state = BubbleGlobalGameState::Instance;
    return state.alive() && state->EndCount() > 0;
}
}  // namespace

void BoardCheck::BoardSettled() {
    if (!pending_ || !view_.alive() || MatchOver()) return;
    // Several pops before one settling share a single hash: if moves_ goes from 4 to 6, only move
    // 6 is sent. Clearing the flag keeps a later settling without a new pop from sending again.
    pending_ = false;
    auto* reader = platform::FindObjectOfType<MatrixMultiplayerController>();
    if (!reader) return;
    const std::int32_t hash = MatrixParser::HashMatrix(reader->GenerateMatrixGroup());
    view_->RPC("BoardHash", OpponentTarget(view_->Service()), {moves_, hash});
    if (auto move = ledger.RecordMine(moves_, hash)) OnMismatch(*move);
}

void BoardCheck::BoardHash(int move, std::int32_t hash) {
    if (auto differs = ledger.RecordTheirs(move, hash)) OnMismatch(*differs);
}

// Reached from either side's hash, whichever completes the pair. Both devices may log the
// difference, but only the generator sends, so the two boards never overwrite each other.
void BoardCheck::OnMismatch(int move) {
    if (MatchOver()) return;
    platform::LogWarning("Boards differ after move " + std::to_string(move) +
                         (GridGeneratorOnline::IsGenerator ? "; sending this board to the opponent"
                                                           : "; waiting for the master client's board"));
    if (!GridGeneratorOnline::IsGenerator || !view_.alive()) return;
    auto* reader = platform::FindObjectOfType<MatrixMultiplayerController>();
    if (!reader) return;
    const MatrixGroup matrix = reader->GenerateMatrixGroup();
    const int rows = static_cast<int>(matrix.size());
    // An empty matrix has no front row to measure, so it reports 0 columns.
    const int columns = rows > 0 ? static_cast<int>(matrix.front().size()) : 0;
    view_->RPC("ResyncBoard", platform::RpcTarget::Others,
               {MatrixParser::ParseMatrixToStr(matrix), rows, columns, move});
}

void BoardCheck::ResyncBoard(const std::string& matrixStr, int row, int column, int move) {
    if (MatchOver()) return;
    // Parsed in full before anything is removed, so unreadable text leaves the current board
    // standing.
    const ParsedMatrix parsed = MatrixParser::ParseStrToMatrixKeepEmpty(matrixStr, row, column);
    if (!parsed.ok()) {
        platform::LogError("ResyncBoard: " + parsed.error);
        return;
    }
    platform::LogWarning("Board rebuilt from the master client's board after move " + std::to_string(move));
    RebuildBoard(parsed.matrix);
}

void BoardCheck::RebuildBoard(const MatrixGroup& matrix) {
    auto& container = BubbleGlobalContainer::Instance;
    // Checked before any removal: without a generator the old bubbles would go and nothing would
    // replace them.
    if (!container.alive() || !BubbleGridGenerator::instance.alive()) return;
    // A copy, so the loop does not depend on the container's own list while RemoveFromLists is
    // taking bubbles out of it.
    const std::vector<BubbleRef> all = container->AllBubbles;
    container->SelectedBubbles.clear();
    for (const BubbleRef& b : all) {
        if (!b.alive()) continue;
        // Each bubble leaves the matrix and the lists before its object is destroyed, and all of
        // them before the new grid is generated, so old and new bubbles do not share cells.
        if (MatrixController::Instance.alive()) MatrixController::Instance->DestroyObject(b);
        container->RemoveFromLists(b);
        platform::Destroy(&b->gameObject());
    }
    BubbleGridGenerator::instance->GenerateGridMatrixMultiplayer(matrix);
}

}  // namespace bubbles
