#pragma once
// The turn finder and the group search written literally: every lookup scans the whole matrix, list
// membership is tested linearly and the group grows by plain recursion. The tests check the game's
// indexed search against it; the benchmark measures the gain.
#include <algorithm>
#include <vector>

#include "board/bubble_behaviour.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "platform/random.h"

namespace testing_support {

class TurnFinderOracle {
  public:
    using BubbleRef = bubbles::BubbleRef;

    static std::vector<BubbleRef> GetMyBubblesGroup(const BubbleRef& start) {
        std::vector<BubbleRef> result;
        AddRecursive(start, result);
        return result;
    }
    static int CheckPossibleTurn(int needSelect) { return static_cast<int>(Scan(needSelect).size()); }
    static BubbleRef GetPossibleTurn(int needSelect) {
        const std::vector<BubbleRef> candidates = Scan(needSelect);
        if (candidates.empty()) return {};
        return candidates[static_cast<size_t>(
            platform::Random::Range(0, static_cast<int>(candidates.size())))];
    }
    static BubbleRef GetBestPossibleTurn(int needSelect) {
        const std::vector<BubbleRef> candidates = Scan(needSelect);
        if (candidates.empty()) return {};
        size_t bestSize = 0;
        size_t bestIndex = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const size_t size = GetMyBubblesGroup(candidates[i]).size();
            if (size > bestSize) {
                bestSize = size;
                bestIndex = i;
            }
        }
        return candidates[bestIndex];
    }

    // One recursive step: bubble, then each same-kind neighbour not in result yet and its own step.
    static void AddRecursive(const BubbleRef& bubble, std::vector<BubbleRef>& result) {
        if (!Contains(result, bubble)) result.push_back(bubble);
        for (const BubbleRef& n : bubbles::MatrixStatic::GetNeighborsMyGroup(bubble)) {
            if (Contains(result, n)) continue;
            result.push_back(n);
            AddRecursive(n, result);
        }
    }

  private:
    static bool Contains(const std::vector<BubbleRef>& list, const BubbleRef& b) {
        return std::find(list.begin(), list.end(), b) != list.end();
    }
    // The first bubble of each qualifying group, in AllBubbles order.
    static std::vector<BubbleRef> Scan(int needSelect) {
        std::vector<BubbleRef> candidates;
        std::vector<BubbleRef> marked;
        if (!bubbles::BubbleGlobalContainer::Instance.alive()) return candidates;
        const std::vector<BubbleRef> all = bubbles::BubbleGlobalContainer::Instance->AllBubbles;
        for (const BubbleRef& b : all) {
            if (!b.alive() || Contains(marked, b)) continue;
            const std::vector<BubbleRef> group = GetMyBubblesGroup(b);
            if (static_cast<int>(group.size()) < needSelect) continue;
            candidates.push_back(b);
            marked.insert(marked.end(), group.begin(), group.end());
        }
        return candidates;
    }
};

}  // namespace testing_support
