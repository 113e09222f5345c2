#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

using platform::Random;

// A mix of every call, as a game would make them; float bits compared exactly.
std::vector<double> Draws(std::uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Range(0, 7));
        out.push_back(Random::Range(-2.0f, 2.0f));
        out.push_back(Random::Value());
        out.push_back(Random::Range(INT_MIN, INT_MAX));
    }
    return out;
}

TEST(Random, SeedRepeatsTheSequence) {
    const std::vector<double> first = Draws(12345);
    Random::Range(0, 1000);  // draws in between must not matter once reseeded
    EXPECT_EQ(Draws(12345), first);
    EXPECT_NE(Draws(12346), first);
}

// Seeded games and replays must come out the same with every compiler and standard library,
// so the mapping from engine output to numbers is pinned here.
TEST(Random, SeededNumbersArePinned) {
    Random::Seed(20240601);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
    const float f = Random::Range(-1.0f, 1.0f);
    EXPECT_EQ(ints, (std::vector<int>{22, 95, 17, 92, 35, 92, 45, 49}));
    EXPECT_EQ(f, 0.7055648565292358f);
}

TEST(Random, IntegerRangesExcludeTheirMaximum) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {
        {0, 1}, {0, 2}, {-3, 3}, {10, 14}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MIN, INT_MAX},
        {5, 5}, {7, 3}};
    Random::Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = Random::Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(v, c.min);  // empty range
                continue;
            }
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span > 0 && span <= 8) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span);  // every value reachable
        }
        if (span > 8) {
            // A full-width range must cover both halves, not just wrap into one.
            EXPECT_LT(*seen.begin(), c.min + span / 4);
            EXPECT_GT(*seen.rbegin(), c.max - span / 4);
        }
    }
}

TEST(Random, FloatRangesIncludeBothEnds) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.0f, 1.0f},  {-2.5f, 2.5f},           {3.0f, 3.0f},
                          {1.0f, -1.0f}, {1.0e6f, 1.0e6f + 1.0f}, {-1.0e30f, 1.0e30f}};
    Random::Seed(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        float seenMin = hi;
        float seenMax = lo;
        for (int i = 0; i < 4000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenMin = std::min(seenMin, v);
            seenMax = std::max(seenMax, v);
        }
        // Spread over the range rather than stuck at one end.
        EXPECT_LE(seenMin, lo + (hi - lo) * 0.01f);
        EXPECT_GE(seenMax, hi - (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 4000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
