// The bubble colours stay apart for players with any of the three common colour-vision deficiencies.
// The gun game and the arcade draw their kinds in the same colours (the arcade star is a rainbow).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/art/bubble_art.h"
#include "colour_vision.h"

namespace {
using namespace colour_vision;

// CIEDE2000 of 15 and more reads as a different colour at a glance, also on a small bubble.
constexpr double kMinDifference = 15.0;

Rgb RgbOf(art::Color c) { return {c.r, c.g, c.b}; }

TEST(ColourVisionTest, KnownValues) {
    // Reference pairs of Sharma, Wu and Dalal's CIEDE2000 test data.
    EXPECT_NEAR(DeltaE2000({50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(DeltaE2000({50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}), 27.1492, 1e-4);
    EXPECT_NEAR(DeltaE2000({2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}), 0.9082, 1e-4);
    // Pure red and green, far apart to most eyes, nearly meet for a deuteranope.
    const Rgb red{1, 0, 0}, green{0, 0.6, 0};
    EXPECT_GT(DeltaE2000(LabSeenBy(red, Vision::Normal), LabSeenBy(green, Vision::Normal)), 50.0);
    EXPECT_LT(DeltaE2000(LabSeenBy(red, Vision::Deuteranopia), LabSeenBy(green, Vision::Deuteranopia)), 10.0);
    // Greys look the same to every eye.
    for (Vision v : kAllVisions) {
        const Lab grey = LabSeenBy({0.5, 0.5, 0.5}, v);
        EXPECT_NEAR(grey.a, 0.0, 1.0) << NameOf(v);
        EXPECT_NEAR(grey.b, 0.0, 1.0) << NameOf(v);
    }
}

TEST(BubblePaletteTest, EveryPairStaysApartForEveryEye) {
    std::ostringstream table;
    table << "pair  normal protan deutan tritan\n";
    double smallest = 1e9;
    for (int i = 0; i < art::kBubbleColorCount; ++i)
        for (int j = i + 1; j < art::kBubbleColorCount; ++j) {
            table << i << "/" << j;
            for (Vision v : kAllVisions) {
                const double d = DeltaE2000(LabSeenBy(RgbOf(art::BubbleColor(i)), v),
                                            LabSeenBy(RgbOf(art::BubbleColor(j)), v));
                char cell[16];
                std::snprintf(cell, sizeof cell, " %6.1f", d);
                table << cell;
                smallest = std::min(smallest, d);
                EXPECT_GE(d, kMinDifference) << "colours " << i << " and " << j << " under " << NameOf(v);
            }
            table << "\n";
        }
    std::printf("%s", table.str().c_str());
    std::printf("smallest difference %.1f\n", smallest);
}

}  // namespace
