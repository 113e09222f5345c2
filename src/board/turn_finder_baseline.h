#pragma once
// The turn finder as first written: every lookup scans the whole matrix and list membership is tested
// linearly. Kept to check the indexed turn finder against it and to measure the gain.
#include <vector>

#include "board/bubble_behaviour.h"

namespace bubbles {

class TurnFinderBaseline {
  public:
    static std::vector<BubbleRef> GetMyBubblesGroup(const BubbleRef& start);
    static int CheckPossibleTurn(int needSelect);
    static BubbleRef GetPossibleTurn(int needSelect);
    static BubbleRef GetBestPossibleTurn(int needSelect);
};

}  // namespace bubbles
