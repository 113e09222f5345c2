/*
 * Finds bubbles cut off from the top row by a flood fill over neighbouring cells, then gives each
 * a fall and hands it to the destroyer. The shared lists are reached through pointers that Bind
 * takes from the container, on demand if Start has not run yet. The marks in _bubbleFreeGroup last
 * for one search, while dropping_ carries scheduled bubbles across searches so that DropsPending
 * can count them.
 */
#include "board/bubble_global_container_controller.h"

#include <algorithm>

#include "board/bubble_destroyer.h"
#include "board/bubble_drop_fall.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGlobalContainerController::Awake() {
    platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Object);
}

void BubbleGlobalContainerController::Start() { Bind(); }

bool BubbleGlobalContainerController::Bind() {
    // AllBubbles alone tells whether binding is done, so the other pointers must be set together
    // with it.
    if (AllBubbles) return true;
    auto& container = BubbleGlobalContainer::Instance;
    if (!container.alive()) return false;
    AllBubbles = &container->AllBubbles;
    BubbleLeftGroup = &container->BubbleLeftGroup;
    _selectedBubbles = &container->SelectedBubbles;
    allLists = {AllBubbles, BubbleLeftGroup, _selectedBubbles};
    return true;
}

void BubbleGlobalContainerController::FindFreeGroupBubbles(std::vector<BubbleRef>* selectedBubbles) {
    StartRoutine(FindFreeGroupBubblesNextFrame(selectedBubbles));
}

platform::Routine BubbleGlobalContainerController::FindFreeGroupBubblesNextFrame(
    std::vector<BubbleRef>* selectedBubbles) {
    // The list is read only after this wait, so the caller's vector must still exist at the end of
    // the frame.
    auto end = platform::EndOfFrame();
    co_await end;
    CheckBubbleFreeGroup(selectedBubbles);
}

bool BubbleGlobalContainerController::IsSelected(const BubbleBehaviour* b) const {
    if (!_selectedBubbles) return false;
    return std::any_of(_selectedBubbles->begin(), _selectedBubbles->end(),
                       [b](const BubbleRef& s) { return s.get() == b; });
}

int BubbleGlobalContainerController::CheckBubbleFreeGroup(std::vector<BubbleRef>* selectedBubbles) {
    lastDropped_ = 0;
    dropping_.erase(
        std::remove_if(dropping_.begin(), dropping_.end(), [](const BubbleRef& b) { return !b.alive(); }),
        dropping_.end());
    if (!Bind() || !BubbleGlobalContainer::Instance.alive()) return 0;
    auto& container = *BubbleGlobalContainer::Instance;
    // A null argument keeps the list used last. IsSelected reads this pointer, so it must be set
    // before the search begins.
    if (selectedBubbles) _selectedBubbles = selectedBubbles;
    if (container.BubbleMatrix.empty()) return 0;
    BubbleTopLayer = container.BubbleTopLayer();
    _bubbleFreeGroup.clear();
    // The map is sorted by address; this vector keeps the row-by-row order, so drops are scheduled
    // from the top down.
    std::vector<BubbleRef> order;
    for (int row = 0; row < MatrixStatic::Rows(); ++row)
        for (int column = 0; column < MatrixStatic::Columns(); ++column) {
            const BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition({column, row});
            if (!MatrixStatic::IsOccupied(b) || _bubbleFreeGroup.count(b.get())) continue;
            _bubbleFreeGroup[b.get()] = CheckStatus::UnChecked;
            order.push_back(b);
        }
    // The fill starts from unselected top bubbles. If A in row 0 touches B, and C touches neither,
    // A and B become Checked and C stays UnChecked and drops.
    for (const BubbleRef& top : BubbleTopLayer) {
        if (!MatrixStatic::IsOccupied(top)) continue;
        const auto it = _bubbleFreeGroup.find(top.get());
        if (it == _bubbleFreeGroup.end() || it->second != CheckStatus::UnChecked || IsSelected(top.get()))
            continue;
        CheckNearBubbles(top);
    }
    auto* destroyer = BubbleDestroyer::Instance.get();
    for (const BubbleRef& b : order) {
        if (_bubbleFreeGroup[b.get()] != CheckStatus::UnChecked) continue;
        // The selected group pops on its own, and a bubble already on its way out goes once; scheduling
        // them again would restart their animation.
        if (IsSelected(b.get()) || b->IsDestroy || b->GetComponent<BubbleDropFall>()) continue;
        ++lastDropped_;
        dropping_.push_back(b);
        if (!b->GetComponent<BubbleDropFall>()) b->gameObject().AddComponent<BubbleDropFall>();
        if (destroyer) destroyer->BubbleChecker(b);
    }
    return lastDropped_;
}

void BubbleGlobalContainerController::CheckNearBubbles(const BubbleRef& b) {
    const auto it = _bubbleFreeGroup.find(b.get());
    if (it == _bubbleFreeGroup.end() || it->second != CheckStatus::UnChecked || IsSelected(b.get())) return;
    // Marking before the recursion is what ends it: two neighbours would otherwise call each other
    // forever. Selected bubbles stay unmarked and stop the fill, so they hold nothing up.
    it->second = CheckStatus::Checked;
    for (const BubbleRef& n : MatrixStatic::GetNeighbors(b)) CheckNearBubbles(n);
}

void BubbleGlobalContainerController::RemoveBubbleAllLists(const BubbleRef& bubble) {
    // Binding here lets a removal work even before Start; if there is no container, allLists is
    // empty and nothing happens.
    Bind();
    for (auto* list : allLists) {
        if (!list) continue;
        const auto it = std::find(list->begin(), list->end(), bubble);
        if (it != list->end()) list->erase(it);
    }
}

int BubbleGlobalContainerController::DropsPending() const {
    return static_cast<int>(
        std::count_if(dropping_.begin(), dropping_.end(), [](const BubbleRef& b) { return b.alive(); }));
}

}  // namespace bubbles
