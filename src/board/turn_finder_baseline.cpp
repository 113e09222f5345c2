/*
 * Finds the remaining turns by running a group search from each living bubble that no qualifying
 * group has claimed yet. Scan collects one starting bubble per group, and the public questions
 * count them, draw one at random or search them again for the largest. Every search goes through
 * the shared result list on the active board, so running these calls overwrites its previous
 * content.
 */
#include "board/turn_finder_baseline.h"

#include <algorithm>

#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "platform/random.h"

namespace bubbles {
namespace {
bool Contains(const std::vector<BubbleRef>& list, const BubbleRef& b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The scan shared by the three questions: candidates are the first bubble of each qualifying group.
std::vector<BubbleRef> Scan(int needSelect, int* count) {
    std::vector<BubbleRef> candidates;
    std::vector<BubbleRef> marked;
    if (count) *count = 0;
    if (!BubbleGlobalContainer::Instance.alive()) return candidates;
    const std::vector<BubbleRef> all = BubbleGlobalContainer::Instance->AllBubbles;
    for (const BubbleRef& b : all) {
        if (!b.alive() || Contains(marked, b)) continue;
        const std::vector<BubbleRef> group = TurnFinderBaseline::GetMyBubblesGroup(b);
        // Groups that are too small are not marked, so their other members are searched again:
        // with needSelect 3, a pair is searched twice and rejected both times.
        if (static_cast<int>(group.size()) < needSelect) continue;
        if (count) ++*count;
        candidates.push_back(b);
        marked.insert(marked.end(), group.begin(), group.end());
    }
    return candidates;
}
}  // namespace

// Returns a copy, so a group stays intact when the next search reuses the shared list.
std::vector<BubbleRef> TurnFinderBaseline::GetMyBubblesGroup(const BubbleRef& start) {
    MatrixStatic::_resultBubbleMyGroup.clear();
    MatrixStatic::AddBubbleMyGroupToListRecurs(start);
    return MatrixStatic::_resultBubbleMyGroup;
}

int TurnFinderBaseline::CheckPossibleTurn(int needSelect) {
    int count = 0;
    Scan(needSelect, &count);
    return count;
}

BubbleRef TurnFinderBaseline::GetPossibleTurn(int needSelect) {
    const std::vector<BubbleRef> candidates = Scan(needSelect, nullptr);
    if (candidates.empty()) return {};
    return candidates[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
}

BubbleRef TurnFinderBaseline::GetBestPossibleTurn(int needSelect) {
    const std::vector<BubbleRef> candidates = Scan(needSelect, nullptr);
    if (candidates.empty()) return {};
    size_t bestSize = 0;
    size_t bestIndex = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const size_t size = GetMyBubblesGroup(candidates[i]).size();
        // Only a strictly larger group replaces the choice, so the earliest candidate wins a tie.
        if (size > bestSize) {
            bestSize = size;
            bestIndex = i;
        }
    }
    return candidates[bestIndex];
}

}  // namespace bubbles
