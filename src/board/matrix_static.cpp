#include "board/matrix_static.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "platform/log.h"

namespace bubbles {
namespace {
using platform::Vec2;
using platform::Vec2Int;

std::vector<::bubbles::BubbleMatrix>* Matrix() {
    if (!BubbleGlobalContainer::Instance.alive()) return nullptr;
    return &BubbleGlobalContainer::Instance->BubbleMatrix;
}

// The cell itself when it exists in both the bounds and the stored matrix.
BubbleRef* CellAt(Vec2Int pos) {
    if (pos.x < 0 || pos.y < 0 || pos.x >= MatrixStatic::Columns() || pos.y >= MatrixStatic::Rows())
        return nullptr;
    auto* matrix = Matrix();
    if (!matrix || pos.y >= static_cast<int>(matrix->size())) return nullptr;
    auto& row = (*matrix)[static_cast<size_t>(pos.y)].bubble;
    if (pos.x >= static_cast<int>(row.size())) return nullptr;
    return &row[static_cast<size_t>(pos.x)];
}

const GridPreset* CurrentGrid() {
    if (!BubbleGameSetting::Instance.alive()) return nullptr;
    return BubbleGameSetting::Instance->_currentGridPreset.get();
}

// Index of the last occurrence of bubble in the list; -1 if absent.
int LastIndexOf(const std::vector<BubbleRef>& list, const BubbleRef& bubble) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<size_t>(i)] == bubble) return i;
    return -1;
}

void AppendOrdered(OrderingLists& out, const std::vector<BubbleRef>& bubbles,
                   const std::vector<Vec2>& targets, Vec2Int cell) {
    const BubbleRef content = MatrixStatic::GetBubbleInMatrixPosition(cell);
    if (!content.WasSet()) return;
    const int i = LastIndexOf(bubbles, content);
    if (i < 0 || i >= static_cast<int>(targets.size())) return;
    out.bubbles.push_back({content});
    out.positions.push_back({targets[static_cast<size_t>(i)]});
}
}  // namespace

void MatrixStatic::ResetState() {
    _count = 0;
    EndMoveAllBubble = true;
    _resultBubbleMyGroup.clear();
}

int MatrixStatic::Rows() {
    return MatrixController::Instance.alive() ? MatrixController::Instance->Rows() : 0;
}

int MatrixStatic::Columns() {
    return MatrixController::Instance.alive() ? MatrixController::Instance->Columns() : 0;
}

BubbleRef MatrixStatic::GetBubbleInMatrixPosition(Vec2Int pos) {
    const BubbleRef* cell = CellAt(pos);
    return cell ? *cell : BubbleRef();
}

Vec2Int MatrixStatic::GetMatrixPositionBubbleInMatrix(const BubbleRef& bubble) {
    auto* matrix = Matrix();
    if (!matrix || !bubble.WasSet()) return {-1, -1};
    const int rows = std::min(Rows(), static_cast<int>(matrix->size()));
    for (int y = 0; y < rows; ++y) {
        const auto& row = (*matrix)[static_cast<size_t>(y)].bubble;
        const int columns = std::min(Columns(), static_cast<int>(row.size()));
        for (int x = 0; x < columns; ++x)
            if (row[static_cast<size_t>(x)] == bubble) return {x, y};
    }
    return {-1, -1};
}

Vec2 MatrixStatic::GetWorldPositionBubbleInMatrix(const BubbleRef& bubble) {
    const Vec2Int pos = GetMatrixPositionBubbleInMatrix(bubble);
    if (pos.x < 0 || pos.y < 0) return {-1.0f, -1.0f};
    return GenerateWorldPositionFromMatrixPositionBubble(pos);
}

Vec2Int MatrixStatic::WorldToMatrixPosition(Vec2 world) {
    const GridPreset* grid = CurrentGrid();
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
    const Vec2Int target = matrixPosition + offset;
    if (BubbleRef* source = CellAt(matrixPosition); source && *source == bubble) source->reset();
    BubbleRef* cell = CellAt(target);
    if (!cell) {
        // The rules only compute targets inside the board; writing past it would corrupt memory.
        platform::LogError("RePosition outside the board: " + std::to_string(target.x) + ", " +
                           std::to_string(target.y));
        return target;
    }
    *cell = bubble;
    return target;
}

std::vector<BubbleRef> MatrixStatic::GetNeighbors(Vec2Int position) {
    std::vector<BubbleRef> out;
    const Vec2Int around[4] = {{position.x, position.y - 1},
                               {position.x, position.y + 1},
                               {position.x - 1, position.y},
                               {position.x + 1, position.y}};
    for (const Vec2Int p : around) {
        BubbleRef cell = GetBubbleInMatrixPosition(p);
        if (IsOccupied(cell)) out.push_back(std::move(cell));
    }
    return out;
}

std::vector<BubbleRef> MatrixStatic::GetNeighbors(const BubbleRef& bubble) {
    return GetNeighbors(GetMatrixPositionBubbleInMatrix(bubble));
}

// ---- move tokens ----------------------------------------------------------------------------------

void MatrixStatic::SyncMoveToken(BubbleBehaviour& bubble) {
    const bool wanted = bubble.plannedMoves_ > 0 || bubble.travelling_;
    if (wanted == bubble.holdsMoveToken_) return;
    bubble.holdsMoveToken_ = wanted;
    if (wanted)
        AddMove();
    else
        EndMove();
}

void MatrixStatic::AddMove(BubbleBehaviour& bubble) {
    ++bubble.plannedMoves_;
    SyncMoveToken(bubble);
}

void MatrixStatic::BeginMove(BubbleBehaviour& bubble) {
    if (bubble.plannedMoves_ > 0) --bubble.plannedMoves_;
    bubble.travelling_ = true;
    SyncMoveToken(bubble);
}

void MatrixStatic::DropMove(BubbleBehaviour& bubble) {
    if (bubble.plannedMoves_ > 0) --bubble.plannedMoves_;
    SyncMoveToken(bubble);
}

void MatrixStatic::EndMove(BubbleBehaviour& bubble) {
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
    std::vector<int> out;
    for (int x = 0; x < Columns(); ++x) {
        bool empty = true;
        for (int y = 0; y < Rows() && empty; ++y) empty = !IsOccupied(GetBubbleInMatrixPosition({x, y}));
        if (empty) out.push_back(x);
    }
    return out;
}

}  // namespace bubbles
