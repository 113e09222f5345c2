/*
 * Fills the board matrix from the scene and runs the timed passes that close the gaps after a pop.
 * Start takes the geometry from the preset, appends empty rows and lets a routine fill them at the
 * end of the frame. After a pop three passes follow one another, each waiting until the move count
 * is zero; a pass changes the matrix first and then starts the visible motion towards the new
 * cells. Counters on the active board record the mappings and chains still under way, and
 * EndMoveAllBubble is set only after a wait for the board to settle.
 */
#include "board/matrix_controller.h"

#include <algorithm>

#include "board/board_bottom_border.h"
#include "board/bubble_global_container.h"
#include "board/bubble_tap_game_movier.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bubbles {
namespace {
using platform::Vec2;
using platform::Vec2Int;

constexpr int kMaxMeasuredRows = 20;

// The active board is looked up on each call, and without one the result is null, which callers
// must test.
std::vector<::bubbles::BubbleMatrix>* Matrix() {
    BoardModel* board = MatrixStatic::Board();
    return board ? &board->cells : nullptr;
}

// The stored cell, whatever the bounds say (the controller writes rows it has just built).
BubbleRef* Cell(int x, int y) {
    auto* m = Matrix();
    if (!m || x < 0 || y < 0 || y >= static_cast<int>(m->size())) return nullptr;
    auto& row = (*m)[static_cast<size_t>(y)].bubble;
    if (x >= static_cast<int>(row.size())) return nullptr;
    return &row[static_cast<size_t>(x)];
}

// Board state the controller's routines keep: on the active board, or nowhere without one.
template <class F>
void OnBoard(F&& change) {
    if (BoardModel* board = MatrixStatic::Board()) change(*board);
}
}  // namespace

void MatrixController::Awake() {
    if (!platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Object)) return;
}

void MatrixController::Start() {
    // The border is known only by its interface, so the components are tried one by one and the
    // first that implements it is kept.
    for (auto* c : platform::FindObjectsOfType<platform::Component>()) {
        if (!dynamic_cast<IBoardBottomBorder*>(c)) continue;
        _endGameBottomBorder = c;
        break;
    }
    // The order matters: AutoSize probes with the start and offsets set here and replaces the
    // preset's row count, and GenerateMatrix then builds that many rows.
    SetStaticValue();
    if (GunGame) AutoSize();
    GenerateMatrix();
    StartRoutine(RaycastStart());
}

void MatrixController::SetStaticValue() {
    if (!BubbleGameSetting::Instance.alive() || !BubbleGameSetting::Instance->_currentGridPreset) {
        platform::LogWarning("MatrixController: no grid preset in the scene");
        return;
    }
    const GridPreset& grid = *BubbleGameSetting::Instance->_currentGridPreset;
    _startX = grid.startPositionForGenerate.x;
    _startY = grid.startPositionForGenerate.y;
    _offsetX = grid.offsetX;
    _offsetY = grid.offsetY;
    _rows = grid.rows;
    _columns = grid.colums;
}

void MatrixController::AutoSize() {
    _rows = 0;
    float y = _startY;
    // With _startY 4, _offsetY 1 and the end object at height 0, the probes at 4, 3, 2 and 1 miss
    // and the one at 0 hits, giving 4 rows.
    while (!RayCastEndGame(_startX, y)) {
        y -= _offsetY;
        ++_rows;
        // Ends the loop when no probe ever meets the end object; the row count then stays at the
        // limit.
        if (_rows >= kMaxMeasuredRows) {
            platform::LogError("MATRIX ERROR COLLIDER");
            return;
        }
    }
}

void MatrixController::GenerateMatrix() {
    auto* m = Matrix();
    if (!m) return;
    // Rows are appended to whatever the matrix already holds, and a negative column count gives
    // empty rows.
    for (int r = 0; r < _rows; ++r)
        m->push_back({std::vector<BubbleRef>(static_cast<size_t>(std::max(0, _columns)))});
}

void MatrixController::RaycastAllObjects() {
    OnBoard([](BoardModel& b) { b.mapped = true; });
    for (int x = 0; x < _columns; ++x)
        for (int y = 0; y < _rows; ++y)
            if (BubbleRef* cell = Cell(x, y))
                *cell = RaycasterMatrix(_startX + _offsetX * x, _startY - _offsetY * y);
}

platform::Routine MatrixController::RaycastStart() {
    // Counted before the wait and taken back after it, so the board shows a mapping as pending for
    // the whole time between.
    OnBoard([](BoardModel& b) { ++b.pendingMappings; });
    co_await platform::EndOfFrame();
    OnBoard([](BoardModel& b) { --b.pendingMappings; });
    RaycastAllObjects();
}

platform::Routine MatrixController::reycastEnumerator() {
    OnBoard([](BoardModel& b) { ++b.pendingMappings; });
    // The delay is twice the frame time measured now, not a count of two frames.
    co_await platform::Wait(2.0f * platform::Time::deltaTime());
    OnBoard([](BoardModel& b) { --b.pendingMappings; });
    RaycastAllObjects();
}

void MatrixController::RaycastAllGameObjectsInNextFrame() { StartRoutine(reycastEnumerator()); }

void MatrixController::AddNewRows() {
    // Every row moves down one, the bottom row included: a bubble that the descent brought there must
    // stay in the matrix, where the next descent's end test looks for it.
    for (int r = _rows - 1; r >= 1; --r)
        for (int x = 0; x < _columns; ++x) {
            // Going from the bottom row upwards, each row is read before it is overwritten. With 3
            // rows, row 1 goes to row 2 and then row 0 to row 1; the other direction would copy
            // row 0 into all of them.
            BubbleRef* to = Cell(x, r);
            BubbleRef* from = Cell(x, r - 1);
            if (to && from) *to = *from;
        }
    // Row 0 comes from the scene and not from the matrix, so the new top bubbles must already
    // stand at their places.
    for (int x = 0; x < _columns; ++x)
        if (BubbleRef* cell = Cell(x, 0)) *cell = RaycasterMatrix(_startX + _offsetX * x, _startY);
}

platform::Routine MatrixController::addNewRowsEnumerator() {
    OnBoard([](BoardModel& b) { ++b.pendingMappings; });
    co_await platform::Wait(platform::Time::deltaTime());
    OnBoard([](BoardModel& b) { --b.pendingMappings; });
    AddNewRows();
}

void MatrixController::AddNewRowsInNextFrame() { StartRoutine(addNewRowsEnumerator()); }

bool MatrixController::CheckNeighbor(Vec2Int p) const {
    if (p.x == -1 || p.y == -1) return false;
    // The top row needs no neighbour to hang on.
    if (p.y == 0) return true;
    if (p.y >= _rows) return false;
    const Vec2Int around[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (const Vec2Int n : around)
        if (MatrixStatic::IsOccupied(MatrixStatic::GetBubbleInMatrixPosition(n))) return true;
    return false;
}

bool MatrixController::checkEndGame(Vec2Int p) {
    if (p.y >= 0 && p.y < _rows && p.x >= 0 && p.x < _columns) return false;
    // The reference is to a plain component, so the interface is asked for again; without a border
    // the position still counts as outside.
    if (auto* border = dynamic_cast<IBoardBottomBorder*>(_endGameBottomBorder.get())) border->EndGameBottom();
    return true;
}

void MatrixController::DestroyObject(const BubbleRef& bubble) {
    const Vec2Int p = MatrixStatic::GetMatrixPositionBubbleInMatrix(bubble);
    if (p.x < 0 || p.y < 0) return;
    // Only the matrix entry is cleared; the bubble object itself is left alone.
    if (BubbleRef* cell = Cell(p.x, p.y)) cell->reset();
}

// ---- selection ------------------------------------------------------------------------------------

void MatrixController::CheckSelectedGroup(const BubbleRef& bubble, int minCountInGroup) {
    if (!BubbleGlobalContainer::Instance.alive()) return;
    const std::vector<BubbleRef>& group = MatrixStatic::GetMyBubblesGroup(bubble);
    if (static_cast<int>(group.size()) < minCountInGroup) return;
    // The assignment copies the group, which matters because the source is a shared list that the
    // next search overwrites.
    BubbleGlobalContainer::Instance->SelectedBubbles = group;
}

// The bubble is taken by value because the routine outlives the call that started it.
platform::Routine MatrixController::CheckSelectedGroupInNextFrameEnumerator(BubbleRef bubble,
                                                                            int minCountInGroup) {
    co_await platform::EndOfFrame();
    CheckSelectedGroup(bubble, minCountInGroup);
}

// ---- column closing chain -------------------------------------------------------------------------

bool MatrixController::CountIsZero() { return MatrixStatic::Count() == 0; }

void MatrixController::StartPassMotion(const std::vector<BubbleRef>& bubbles,
                                       const std::vector<Vec2>& targets, TypeRepositions type,
                                       bool columnOrdering) {
    BubbleTapGameMovier::StartMotion(bubbles, targets, type, columnOrdering);
}

void MatrixController::CloseEmptyColumns(const std::vector<int>& rows, TypeRepositions type) {
    // Taken once before the moves, since moving bubbles changes which columns are empty while the
    // shifts must all refer to the same starting state.
    const std::vector<int> empty = MatrixStatic::GetEmptyColumns();
    std::vector<BubbleRef> moved;
    std::vector<Vec2> targets;
    // Highest column first: every target cell has been vacated (or was empty) before it is written.
    for (int j = MatrixStatic::Columns(); j >= 0; --j) {
        // The shift is the number of empty columns to the right. With columns 0 to 5 and 2 and 4
        // empty, column 3 moves by 1 to column 4, and columns 1 and 0 move by 2 to columns 3 and
        // 2. Column 5 has shift 0 but still joins the motion list.
        const int shift =
            static_cast<int>(std::count_if(empty.begin(), empty.end(), [j](int e) { return e > j; }));
        for (const int r : rows) {
            BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition({j, r});
            if (!MatrixStatic::IsOccupied(b)) continue;
            // Each move is counted here because the next pass waits for the count to return to
            // zero.
            MatrixStatic::AddMove(*b.get());
            const Vec2Int to = MatrixStatic::RePosition({j, r}, {shift, 0}, b);
            moved.push_back(std::move(b));
            // Targets are paired with bubbles by index, so both lists must grow together.
            targets.push_back(MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble(to));
        }
    }
    StartPassMotion(moved, targets, type, true);
}

void MatrixController::checkLeftGroupCorutine(std::vector<Vec2Int> positions, TypeRepositions type) {
    // Raised at once and lowered only at the end of the third pass, so the chain also counts in
    // the moments between passes when no bubble moves.
    OnBoard([](BoardModel& b) { ++b.leftChains; });
    StartRoutine(checkLeftGroupIEnumerator(std::move(positions), type));
}

platform::Routine MatrixController::checkLeftGroupIEnumerator(std::vector<Vec2Int> positions,
                                                              TypeRepositions type) {
    // Named awaiters throughout: g++ 12 destroys a temporary awaiter of a co_await twice.
    auto settled = platform::Until(&MatrixController::CountIsZero);
    co_await settled;
    std::vector<int> rows;
    // Each row is taken once, or its bubbles would be shifted twice: positions in rows 4, 4 and 3
    // give the list 4, 3.
    for (const Vec2Int p : positions)
        if (std::find(rows.begin(), rows.end(), p.y) == rows.end()) rows.push_back(p.y);
    if (!MatrixStatic::GetEmptyColumns().empty()) CloseEmptyColumns(rows, type);
    // Started even when no column was closed, because the bubbles above the popped cells may still
    // have to fall. Moves of this pass are already counted, so the next one waits for them.
    StartRoutine(checkFreeGrouInTapGame(type));
}

platform::Routine MatrixController::checkFreeGrouInTapGame(TypeRepositions type) {
    auto settled = platform::Until(&MatrixController::CountIsZero);
    co_await settled;
    std::vector<BubbleRef> moved;
    std::vector<Vec2> targets;
    const int rows = MatrixStatic::Rows();
    // From the bottom row upwards, so that lower bubbles already hold their new cells when those
    // above look for a place.
    for (int a = rows - 1; a >= 0; --a) {
        for (int x = 0; x < MatrixStatic::Columns(); ++x) {
            BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition({x, a});
            if (!MatrixStatic::IsOccupied(b)) continue;
            int target = -1;
            // Looks for the lowest free cell from the bottom up to the bubble's own row. In a
            // column of 6 rows with bubbles in rows 1 and 3, the one in row 3 drops to row 5 and
            // then the one in row 1 to row 4.
            for (int y = rows - 1; y >= a; --y)
                if (!MatrixStatic::IsOccupied(MatrixStatic::GetBubbleInMatrixPosition({x, y}))) {
                    target = y;
                    break;
                }
            // No free cell below means the bubble already rests, so it is neither counted nor
            // moved.
            if (target < 0) continue;
            MatrixStatic::AddMove(*b.get());
            const Vec2Int to = MatrixStatic::RePosition({x, a}, {0, target - a}, b);
            moved.push_back(std::move(b));
            targets.push_back(MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble(to));
        }
    }
    StartPassMotion(moved, targets, type, false);
    StartRoutine(checkLeftGroupIEnumerator(type));
}

platform::Routine MatrixController::checkLeftGroupIEnumerator(TypeRepositions type) {
    auto settled = platform::Until(&MatrixController::CountIsZero);
    co_await settled;
    if (!MatrixStatic::GetEmptyColumns().empty()) {
        std::vector<int> rows;
        // The first pass shifted only the popped rows; this one takes all rows, so the bubbles
        // outside them close up too.
        for (int r = 0; r < MatrixStatic::Rows(); ++r) rows.push_back(r);
        CloseEmptyColumns(rows, type);
    }
    OnBoard([](BoardModel& b) {
        // The change goes to the board active now, which may not be the one that counted the
        // chain; the test keeps its counter from going below zero.
        if (b.leftChains > 0) --b.leftChains;
    });
    // Comes after the chain has been taken off the count, since the routine waits for a board
    // without open chains.
    StartRoutine(endMoveAllBubbleEnumerator());
}

// ---- settling -------------------------------------------------------------------------------------

void MatrixController::AddNewBubbleTaps(const BubbleRef& NewBubble) {
    if (!NewBubble.alive()) return;
    const int x = MatrixStatic::GetMatrixPositionBubble(NewBubble).x;
    for (int y = _rows - 1; y >= 0; --y) {
        // A column outside the board gives no cell in any row, so such a bubble ends in the
        // removal below, as with a full column.
        BubbleRef* cell = (x >= 0 && x < _columns) ? Cell(x, y) : nullptr;
        // The scan runs from the bottom: with 5 rows and rows 4 and 3 taken, the bubble gets row
        // 2.
        if (!cell || MatrixStatic::IsOccupied(*cell)) continue;
        MatrixStatic::AddMove(*NewBubble.get());
        *cell = NewBubble;
        return;
    }
    // A full column has no cell for it; left alone it would hang above the board as a phantom move.
    platform::LogWarning("New bubble has no free cell in its column; removed");
    platform::Destroy(&NewBubble->gameObject());
}

void MatrixController::CheckEndMove() { StartRoutine(endMoveAllBubbleEnumerator()); }

platform::Routine MatrixController::endMoveAllBubbleEnumerator() {
    // A refill's or another pop's wait may see the count at 0 between two passes of a chain; the board
    // is not settled then.
    auto settled = platform::Until([] {
        const BoardModel* board = MatrixStatic::Board();
        // Without a board the wait ends at once; otherwise the routine would hang for as long as
        // none is active.
        return !board || board->NothingMoves();
    });
    co_await settled;
    MatrixStatic::EndMoveAllBubble = true;
}

}  // namespace bubbles
