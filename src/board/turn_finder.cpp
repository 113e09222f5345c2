// Turn finder: the moves left on the board. One index of the board per call replaces the full-matrix
// lookups of the plain scan, and stamps on the bubbles replace list membership tests; results, scan order
// and random draws are the plain scan's.
#include <vector>

#include "board/board_snapshot.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "platform/random.h"

namespace bubbles {
namespace {
struct Candidate {
    BubbleBehaviour* bubble;
    size_t groupSize;
};

// Every qualifying group once, in the order AllBubbles first meets it, with its first member.
std::vector<Candidate> Scan(int needSelect) {
    std::vector<Candidate> candidates;
    if (!BubbleGlobalContainer::Instance.alive()) return candidates;
    BoardSnapshot snapshot;
    snapshot.Build();
    const std::uint32_t mark = BoardSnapshot::NewMarkEpoch();
    std::vector<BubbleBehaviour*> group;
    for (const BubbleRef& ref : BubbleGlobalContainer::Instance->AllBubbles) {
        BubbleBehaviour* b = ref.get();
        if (!b || BoardSnapshot::IsMarked(*b, mark)) continue;
        snapshot.Group(*b, group);
        if (static_cast<int>(group.size()) < needSelect) continue;
        candidates.push_back({b, group.size()});
        for (BubbleBehaviour* member : group) BoardSnapshot::Mark(*member, mark);
    }
    return candidates;
}
}  // namespace

int MatrixStatic::CheckPossibleTurn(int needSelect) { return static_cast<int>(Scan(needSelect).size()); }

BubbleRef MatrixStatic::GetPossibleTurn(int needSelect) {
    const std::vector<Candidate> candidates = Scan(needSelect);
    if (candidates.empty()) return {};
    const int i = platform::Random::Range(0, static_cast<int>(candidates.size()));
    return BubbleRef(candidates[static_cast<size_t>(i)].bubble);
}

BubbleRef MatrixStatic::GetBestPossibleTurn(int needSelect) {
    const std::vector<Candidate> candidates = Scan(needSelect);
    if (candidates.empty()) return {};
    // The matrix does not change during the call, so the scan's group sizes are what a second search
    // from each candidate would find.
    size_t bestSize = 0;
    size_t bestIndex = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].groupSize <= bestSize) continue;
        bestSize = candidates[i].groupSize;
        bestIndex = i;
    }
    return BubbleRef(candidates[bestIndex].bubble);
}

}  // namespace bubbles
