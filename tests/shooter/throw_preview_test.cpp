// The aim preview is the real throw: over many random aims, at frame rates from 30 to 144 per second,
// the cell the preview predicts is the cell the thrown bubble snaps to, and previewing changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gun_fixture.h"
#include "platform/random.h"

namespace {

using platform::Vec2;
using platform::Vec2Int;

class ThrowPreviewTest : public GunTest {
  protected:
    struct Outcome {
        std::vector<Vec2Int> landed;
        std::vector<Vec2Int> predicted;
        int agreements = 0;
        int throws = 0;
        int pins = 0;  // landings at the ceiling
    };

    // Throws at n aims drawn from the seed (the board is the seed's random board), preview first or not.
    Outcome Play(unsigned seed, int n, bool preview, std::optional<std::string> board = std::nullopt) {
        platform::World::Reset();
        bubbles::MatrixStatic::ResetState();
        platform::Random::Seed(seed);
        Gun(board);
        Outcome out;
        std::vector<Vec2> aims;
        // Drawn from a source of its own, so the board's and the launcher's draws stay as they are.
        std::uint64_t state = seed * 2654435761u + 1;
        auto unit = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<float>((state >> 40) & 0xFFFFFF) / static_cast<float>(0x1000000);
        };
        for (int i = 0; i < n; ++i) aims.push_back({-2.6f + 5.2f * unit(), -3.5f + 7.2f * unit()});
        for (const Vec2 aim : aims) {
            if (!Rest() || bubbles::GunMatchEnded()) break;
            const int before = scene.gun->Landings();
            const bubbles::ThrowPrediction p = Throw(aim, preview);
            if (!Landed(before) || scene.gun->Landings() == before) break;
            ++out.throws;
            out.landed.push_back(Last().cell);
            out.predicted.push_back(p.cell);
            if (preview && p.landed && p.cell == Last().cell) ++out.agreements;
            if (Last().viaTop) ++out.pins;
        }
        return out;
    }
};

TEST_F(ThrowPreviewTest, PredictedCellIsTheLandingCellAtEveryFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE("fps " + std::to_string(fps));
        platform::Time::UseFixedFrameTime(1.0f / fps);
        int throws = 0, agreements = 0;
        for (const unsigned seed : {11u, 12u, 13u, 14u}) {
            const Outcome o = Play(seed, 25, true);
            throws += o.throws;
            agreements += o.agreements;
            for (size_t i = 0; i < o.landed.size(); ++i)
                EXPECT_EQ(o.predicted[i], o.landed[i]) << "seed " << seed << " throw " << i;
        }
        EXPECT_GE(throws, 60);
        EXPECT_EQ(agreements, throws);
    }
}

TEST_F(ThrowPreviewTest, OnASparseBoardThePreviewPredictsTheCeilingPinsToo) {
    const std::string sparse = GunBoard({"1...2...3", "....2...."});
    int throws = 0, agreements = 0, pins = 0;
    for (const unsigned seed : {31u, 32u, 33u}) {
        const Outcome o = Play(seed, 25, true, sparse);
        throws += o.throws;
        agreements += o.agreements;
        pins += o.pins;
    }
    EXPECT_GE(throws, 60);
    EXPECT_GE(pins, 3);
    EXPECT_EQ(agreements, throws);
}

TEST_F(ThrowPreviewTest, ARunWithPreviewsLandsWhereTheSameRunWithoutLands) {
    const Outcome with = Play(21, 14, true);
    const Outcome without = Play(21, 14, false);
    ASSERT_GE(with.throws, 10);
    EXPECT_EQ(with.landed, without.landed);
}

}  // namespace
