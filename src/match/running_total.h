#pragma once
// Adding a finished match to a profile's running total. The totals have no limit of their own, but a
// stored int cannot grow past its range: the sum stops at the largest value instead of wrapping round
// to a negative total.
#include <cstdint>
#include <limits>

namespace bubbles {

inline int AddToRunningTotal(int total, int score) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + score;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace bubbles
