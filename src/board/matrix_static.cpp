/*
 * Answers board questions for the active scene by forwarding to its BoardModel and by converting
 * between cells and world positions with the current grid preset. Most operations fetch the board
 * first and give a neutral answer when there is none. Move accounting runs through the bubbles:
 * the per-bubble calls change plannedMoves_ or travelling_, then SyncMoveToken turns the result
 * into at most one count on a board. The motion orderings walk the matrix as it stands, so cells
 * must already hold their new content when they are built.
 */
#include "board/matrix_static.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "platform/random.h"

namespace bubbles {
namespace {
using platform::Vec2;
using platform::Vec2Int;

// Gives a borrowed pointer, null when the settings object is gone or has no preset, so callers
// test it before reading geometry.
const GridPreset* CurrentGrid() {
    if (!BubbleGameSetting::Instance.alive()) return nullptr;
    return BubbleGameSetting::Instance->_currentGridPreset.get();
}

// Index of the last occurrence of bubble in the list; -1 if absent.
int LastIndexOf(const std::vector<BubbleRef>& list, const BubbleRef& bubble) {
    // The index is signed so that the loop can end at -1; an unsigned one would wrap round at
    // zero.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<size_t>(i)] == bubble) return i;
    return -1;
}

// The two lists are parallel: the index at which the cell's bubble is found in bubbles also picks
// its target. With bubbles {A, B}, a cell holding B gives index 1 and appends {B} and {targets[1]}
// as one step.
void AppendOrdered(OrderingLists& out, const std::vector<BubbleRef>& bubbles,
                   const std::vector<Vec2>& targets, Vec2Int cell) {
    const BubbleRef content = MatrixStatic::GetBubbleInMatrixPosition(cell);
    if (!content.WasSet()) return;
    const int i = LastIndexOf(bubbles, content);
    // Skips bubbles that are not part of this motion, and also guards against a targets list
    // shorter than bubbles.
    if (i < 0 || i >= static_cast<int>(targets.size())) return;
    out.bubbles.push_back({content});
    out.positions.push_back({targets[static_cast<size_t>(i)]});
}
}  // namespace

// Each call refreshes the bounds before handing out the board, so reads through ActiveBoardField
// do so too. Rows() and Columns() must therefore ask MatrixController directly; going through
// Board() would recurse without end.
BoardModel* ActiveBoardModel() {
    if (!BubbleGlobalContainer::Instance.alive()) return nullptr;
    BoardModel& board = BubbleGlobalContainer::Instance->board;
    // The bounds are the scene's board controller's, as every lookup here has always read them.
    board.rows = MatrixStatic::Rows();
    board.columns = MatrixStatic::Columns();
    return &board;
}

void MatrixStatic::ResetState() {
    BoardModel* board = Board();
    if (!board) return;
    // Clears the counter but not the tokens bubbles hold. A bubble still holding one would later
    // take the count from 0 to -1, so call this when no bubble has a move.
    board->count = 0;
    board->endMoveAllBubble = true;
    board->resultBubbleMyGroup.clear();
}

bool MatrixStatic::Settled() {
    const BoardModel* board = Board();
    return board ? board->Settled() : BoardModel{}.Settled();
}

int MatrixStatic::Rows() {
    return MatrixController::Instance.alive() ? MatrixController::Instance->Rows() : 0;
}

int MatrixStatic::Columns() {
    return MatrixController::Instance.alive() ? MatrixController::Instance->Columns() : 0;
}

BubbleRef MatrixStatic::GetBubbleInMatrixPosition(Vec2Int pos) {
    const BoardModel* board = Board();
    return board ? board->At(pos) : BubbleRef();
}

Vec2Int MatrixStatic::GetMatrixPositionBubbleInMatrix(const BubbleRef& bubble) {
    const BoardModel* board = Board();
    return board ? board->CellOf(bubble) : Vec2Int{-1, -1};
}

Vec2 MatrixStatic::GetWorldPositionBubbleInMatrix(const BubbleRef& bubble) {
    const Vec2Int pos = GetMatrixPositionBubbleInMatrix(bubble);
    // The cell is tested before converting, because (-1, -1) is a valid input to the formula: with
    // start (0, 0) and offsets of 1 it would give (-1, 1), not the marker.
    if (pos.x < 0 || pos.y < 0) return {-1.0f, -1.0f};
    return GenerateWorldPositionFromMatrixPositionBubble(pos);
}

// Inverse of GenerateWorldPositionFromMatrixPositionBubble. Rows grow downwards while world y
// grows upwards, hence the swapped subtraction for y. With start (-3, 4) and offsets of 1, the
// point (-1.4, 2.2) gives 1.6 and 1.8, so cell (2, 2). The result is not clamped to the board.
Vec2Int MatrixStatic::WorldToMatrixPosition(Vec2 world) {
    const GridPreset* grid = CurrentGrid();
    // A zero offset would divide by zero, and the result could not be converted to int.
    if (!grid || grid->offsetX == 0.0f || grid->offsetY == 0.0f) return {-1, -1};
    // std::nearbyint rounds an exact half to the even neighbour.
    const float x = std::nearbyint((world.x - grid->startPositionForGenerate.x) / grid->offsetX);
    const float y = std::nearbyint((grid->startPositionForGenerate.y - world.y) / grid->offsetY);
    return {static_cast<int>(x), static_cast<int>(y)};
}

Vec2Int MatrixStatic::GetMatrixPositionBubble(const BubbleRef& bubble) {
    if (!bubble.alive()) return {-1, -1};
    return WorldToMatrixPosition(bubble->gameObject().position());
}

// Accepts cells outside the bounds as well. Without a grid it returns a default Vec2, which
// callers cannot tell from a real position.
Vec2 MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble(Vec2Int pos) {
    const GridPreset* grid = CurrentGrid();
    if (!grid) return {};
    return {grid->startPositionForGenerate.x + grid->offsetX * static_cast<float>(pos.x),
            grid->startPositionForGenerate.y - grid->offsetY * static_cast<float>(pos.y)};
}

std::vector<Vec2Int> MatrixStatic::GetMatrixPositionsBubblesGroupInMatrix(
    const std::vector<BubbleRef>& bubbles) {
    std::vector<Vec2Int> out;
    out.reserve(bubbles.size());
    // A bubble that is not in the matrix still adds (-1, -1), so entry i of the result belongs to
    // entry i of the input.
    for (const auto& b : bubbles) out.push_back(GetMatrixPositionBubbleInMatrix(b));
    return out;
}

std::vector<Vec2> MatrixStatic::GetWorldPositionsFromMatrixPositionsGroupInMatrix(
    const std::vector<Vec2Int>& positions) {
    std::vector<Vec2> out;
    out.reserve(positions.size());
    for (const auto& p : positions) out.push_back(GenerateWorldPositionFromMatrixPositionBubble(p));
    return out;
}

Vec2Int MatrixStatic::RePosition(Vec2Int matrixPosition, Vec2Int offset, const BubbleRef& bubble) {
    if (BoardModel* board = Board()) return board->RePosition(matrixPosition, offset, bubble);
    return matrixPosition + offset;
}

std::vector<BubbleRef> MatrixStatic::GetNeighbors(Vec2Int position) {
    const BoardModel* board = Board();
    return board ? board->Neighbors(position) : std::vector<BubbleRef>{};
}

std::vector<BubbleRef> MatrixStatic::GetNeighbors(const BubbleRef& bubble) {
    // A bubble not in the matrix passes on (-1, -1), whose four orthogonal neighbours all lie
    // outside the board.
    return GetNeighbors(GetMatrixPositionBubbleInMatrix(bubble));
}

// ---- move tokens ----------------------------------------------------------------------------------

void MatrixStatic::AddMove() {
    if (BoardModel* board = Board()) ++board->count;
}

void MatrixStatic::EndMove() {
    if (BoardModel* board = Board()) --board->count;
}

// Compares what the bubble needs with what it holds and acts only on a change. Two AddMove calls
// raise the count by 1; BeginMove, EndMove and a second BeginMove leave it there, and the last
// EndMove lowers it by 1.
void MatrixStatic::SyncMoveToken(BubbleBehaviour& bubble) {
    const bool wanted = bubble.plannedMoves_ > 0 || bubble.travelling_;
    if (wanted == bubble.holdsMoveToken_) return;
    bubble.holdsMoveToken_ = wanted;
    if (wanted) {
        // The container is remembered so that the token goes back to the board it was counted on,
        // even if another scene is active by then.
        bubble.tokenBoard_ = BubbleGlobalContainer::Instance;
        if (bubble.tokenBoard_.alive()) ++bubble.tokenBoard_->board.count;
    } else {
        // A board that is gone (its scene was left) has nothing left to count.
        if (bubble.tokenBoard_.alive()) --bubble.tokenBoard_->board.count;
        bubble.tokenBoard_.reset();
    }
}

void MatrixStatic::AddMove(BubbleBehaviour& bubble) {
    ++bubble.plannedMoves_;
    SyncMoveToken(bubble);
}

void MatrixStatic::BeginMove(BubbleBehaviour& bubble) {
    if (bubble.plannedMoves_ > 0) --bubble.plannedMoves_;
    bubble.travelling_ = true;
    // Synced only after both fields are set. Syncing between them could give the token back for a
    // moment, and the count could read 0 just as the bubble starts.
    SyncMoveToken(bubble);
}

void MatrixStatic::DropMove(BubbleBehaviour& bubble) {
    if (bubble.plannedMoves_ > 0) --bubble.plannedMoves_;
    SyncMoveToken(bubble);
}

void MatrixStatic::EndMove(BubbleBehaviour& bubble) {
    // Planned moves are left alone, so a bubble with another move waiting keeps its token after
    // arriving.
    bubble.travelling_ = false;
    SyncMoveToken(bubble);
}

void MatrixStatic::ForgetMoves(BubbleBehaviour& bubble) {
    bubble.plannedMoves_ = 0;
    bubble.travelling_ = false;
    SyncMoveToken(bubble);
}

// ---- orderings -------------------------------------------------------------------------------------

OrderingLists MatrixStatic::GetBubblesRowsInGroupMatrix(const std::vector<BubbleRef>& bubbles,
                                                        const std::vector<Vec2>& targets) {
    OrderingLists out;
    // Starts at Rows(), one past the last row, where the lookup finds nothing; with 3 rows, y runs
    // 3, 2, 1, 0.
    for (int y = Rows(); y >= 0; --y)
        for (int x = 0; x < Columns(); ++x) AppendOrdered(out, bubbles, targets, {x, y});
    return out;
}

OrderingLists MatrixStatic::GetBubblesColumnsInGroupMatrix(const std::vector<BubbleRef>& bubbles,
                                                           const std::vector<Vec2>& targets) {
    OrderingLists out;
    for (int x = Columns(); x >= 0; --x)
        for (int y = 0; y < Rows(); ++y) AppendOrdered(out, bubbles, targets, {x, y});
    return out;
}

std::vector<int> MatrixStatic::GetEmptyColumns() {
    const BoardModel* board = Board();
    if (board) return board->EmptyColumns();
    // Without a board every column in the bounds reads empty.
    std::vector<int> out;
    for (int x = 0; x < Columns(); ++x) out.push_back(x);
    return out;
}

// ---- group search and turn finder -----------------------------------------------------------------

const std::vector<BubbleRef>& MatrixStatic::GetMyBubblesGroup(const BubbleRef& start) {
    // The reference is to the shared list, so copy it before running another search if the group
    // is still needed.
    if (BoardModel* board = Board()) return board->Group(start);
    // No board: the search still answers with a list of its own that the next search overwrites.
    static std::vector<BubbleRef> detached;
    detached.clear();
    if (start.WasSet()) detached.push_back(start);
    return detached;
}

void MatrixStatic::AddBubbleMyGroupToListRecurs(const BubbleRef& bubble) {
    // Extends the list without clearing it; for a fresh group the caller empties it first.
    if (BoardModel* board = Board()) board->ExtendGroup(bubble);
}

std::vector<BubbleRef> MatrixStatic::GetNeighborsMyGroup(const BubbleRef& bubble) {
    std::vector<BubbleRef> out;
    if (!bubble.alive()) return out;
    // The neighbour list is a temporary that belongs to this loop, so its entries can be moved
    // out.
    for (BubbleRef& n : GetNeighbors(bubble))
        if (n->BubbleGroup == bubble->BubbleGroup) out.push_back(std::move(n));
    return out;
}

int MatrixStatic::CheckPossibleTurn(int needSelect) {
    const BoardModel* board = Board();
    return board ? static_cast<int>(board->Turns(needSelect).size()) : 0;
}

BubbleRef MatrixStatic::GetPossibleTurn(int needSelect) {
    const BoardModel* board = Board();
    if (!board) return {};
    const std::vector<TurnCandidate> candidates = board->Turns(needSelect);
    // Returning before the draw means that a board without turns uses up no random number.
    if (candidates.empty()) return {};
    const int i = platform::Random::Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(i)].bubble;
}

BubbleRef MatrixStatic::GetBestPossibleTurn(int needSelect) {
    const BoardModel* board = Board();
    if (!board) return {};
    const std::vector<TurnCandidate> candidates = board->Turns(needSelect);
    if (candidates.empty()) return {};
    // The matrix does not change during the call, so the scan's group sizes are what a second search
    // from each candidate would find.
    size_t bestSize = 0;
    size_t bestIndex = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Skipping equal sizes keeps the first of the largest groups: sizes 3, 5, 5 choose index
        // 1.
        if (candidates[i].groupSize <= bestSize) continue;
        bestSize = candidates[i].groupSize;
        bestIndex = i;
    }
    return candidates[bestIndex].bubble;
}

}  // namespace bubbles
