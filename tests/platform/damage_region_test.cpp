// Where a frame is redrawn: the rects of what changed between two item lists, merged into few disjoint
// rects, grown over pieces that must be drawn whole, or the whole screen.
#include "platform/damage_region.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_items.h"

using namespace platform;

namespace {

// Two groups of tests share the helpers here. The first feeds rects straight into a DamageRegion
// and checks what Finish leaves. The second builds two small item lists and lets CompareFrames
// fill the region. Every region is given the screen size through Reset before anything is added,
// and the rect checks read the result after Finish. Sizes are in pixels of a 540x960 screen.
constexpr float kW = 540.0f, kH = 960.0f;

bool Disjoint(const std::vector<Rect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].Overlaps(rects[j])) return false;
    return true;
}

// One single rect must contain all of r; an r covered only by several rects together fails. Shared
// edges count as covered.
bool Covers(const std::vector<Rect>& rects, const Rect& r) {
    for (const Rect& x : rects)
        if (x.x <= r.x && x.y <= r.y && x.xMax() >= r.xMax() && x.yMax() >= r.yMax()) return true;
    return false;
}

// One item per entry: key, one word, bounds.
struct Entry {
    int key;
    int word;
    Rect bounds;
    bool ambient = false;
};

FrameItems ItemsOf(const std::vector<Entry>& entries) {
    // The address of a slot is the item's identity, so the array is static: lists built by
    // separate calls then agree on which item is which. Entry keys must stay in 0..15.
    static int keys[16];
    FrameItems items;
    // The global word is the same in every list, so a difference between two lists comes from
    // their entries alone.
    items.global().Add(1);
    for (const Entry& e : entries) {
        items.Begin(&keys[e.key], e.ambient);
        items.words().Add(e.word);
        items.End(&e.bounds);
    }
    return items;
}

}  // namespace

TEST(DamageRegion, MergesIntoFewDisjointRectsThatCoverEveryChange) {
    struct Case {
        const char* name;
        std::vector<Rect> added;
        std::size_t rects;
    };
    // The near pair leaves a gap of 3 pixels (30 to 33) and still becomes one rect. In the chain,
    // the last rect spans x 20 to 110 and touches both others, so the result must be a single rect
    // from 0 to 130.
    const std::vector<Case> cases = {
        {"apart", {{10, 10, 20, 20}, {300, 500, 20, 20}}, 2},
        {"overlapping", {{10, 10, 50, 50}, {40, 40, 50, 50}}, 1},
        {"nearly touching", {{10, 10, 20, 20}, {33, 10, 20, 20}}, 1},
        {"a chain the first union reaches", {{0, 0, 30, 30}, {100, 0, 30, 30}, {20, 0, 90, 10}}, 1},
    };
    for (const Case& c : cases) {
        DamageRegion d;
        d.Reset(kW, kH);
        for (const Rect& r : c.added) d.Add(r);
        d.Finish({});
        EXPECT_FALSE(d.whole()) << c.name;
        EXPECT_EQ(d.rects().size(), c.rects) << c.name;
        EXPECT_TRUE(Disjoint(d.rects())) << c.name;
        for (const Rect& r : c.added) EXPECT_TRUE(Covers(d.rects(), r)) << c.name;
    }
}

TEST(DamageRegion, CapsTheCountAndTakesTheWholeScreenWhenLarge) {
    DamageRegion many;
    many.Reset(kW, kH);
    // A grid of 8 by 5 small squares with gaps of 50 and 80 pixels, so the count has to come down
    // by joining rects that are well apart.
    for (int i = 0; i < 40; ++i)
        many.Add({static_cast<float>((i % 8) * 60), static_cast<float>((i / 8) * 90), 10, 10});
    many.Finish({});
    EXPECT_LE(static_cast<int>(many.rects().size()), DamageRegion::kMaxRects);
    EXPECT_TRUE(Disjoint(many.rects()));

    DamageRegion large;
    large.Reset(kW, kH);
    // The two bands are 100 pixels apart but together fill 378000 of 518400 pixels, about 73
    // percent, which is enough to give up on partial redraw.
    large.Add({0, 0, 540, 400});
    large.Add({0, 500, 540, 300});
    large.Finish({});
    EXPECT_TRUE(large.whole());
    ASSERT_EQ(large.rects().size(), 1u);
    EXPECT_EQ(large.rects()[0], (Rect{0, 0, kW, kH}));
}

TEST(DamageRegion, GrowsOverAPieceItReachesIntoAndLeavesOthers) {
    DamageRegion d;
    d.Reset(kW, kH);
    // This small change lies wholly inside the panel, which spans 90 to 290 by 90 to 150, so the
    // damage must grow to the panel's full size.
    d.Add({100, 100, 10, 10});
    const Rect panel{90, 90, 200, 60};
    const Rect farAway{400, 800, 50, 50};
    d.Finish({panel, farAway});
    EXPECT_TRUE(Covers(d.rects(), panel));
    EXPECT_FALSE(Covers(d.rects(), farAway));
}

TEST(CompareFrames, DamagesWhereItemsMovedAppearedOrWentAndNothingElse) {
    const Rect a{10, 10, 20, 20}, b{200, 300, 20, 20}, moved{400, 700, 20, 20}, c{100, 800, 30, 30};
    const FrameItems shown = ItemsOf({{0, 1, a}, {1, 1, b}, {2, 1, c}});
    struct Case {
        const char* name;
        std::vector<Entry> now;
        std::vector<Rect> damaged;
        std::vector<Rect> spared;
    };
    // A moved item must damage both its old and its new place. In the last case the new key sits
    // between old ones, which keep their relative order, so the screen is not damaged as a whole.
    const std::vector<Case> cases = {
        {"moved", {{0, 1, a}, {1, 2, moved}, {2, 1, c}}, {b, moved}, {a, c}},
        {"changed in place", {{0, 2, a}, {1, 1, b}, {2, 1, c}}, {a}, {b, c}},
        {"gone", {{0, 1, a}, {2, 1, c}}, {b}, {a, c}},
        {"appeared", {{0, 1, a}, {1, 1, b}, {3, 1, moved}, {2, 1, c}}, {moved}, {a, b, c}},
    };
    for (const Case& k : cases) {
        DamageRegion d;
        d.Reset(kW, kH);
        const FrameChange change = CompareFrames(shown, ItemsOf(k.now), d);
        d.Finish({});
        EXPECT_TRUE(change.any) << k.name;
        EXPECT_FALSE(d.whole()) << k.name;
        for (const Rect& r : k.damaged) EXPECT_TRUE(Covers(d.rects(), r)) << k.name;
        // Spared rects may not even be touched, which is stricter than not being covered.
        for (const Rect& r : k.spared)
            for (const Rect& x : d.rects()) EXPECT_FALSE(x.Overlaps(r)) << k.name;
    }
}

TEST(CompareFrames, TellsRestAmbientChangesAndNewOrder) {
    const Rect a{10, 10, 20, 20}, b{200, 300, 20, 20};
    const FrameItems shown = ItemsOf({{0, 1, a}, {1, 1, b, true}});
    DamageRegion rest;
    rest.Reset(kW, kH);
    EXPECT_FALSE(CompareFrames(shown, ItemsOf({{0, 1, a}, {1, 1, b, true}}), rest).any);
    EXPECT_TRUE(rest.empty());

    DamageRegion pulse;
    pulse.Reset(kW, kH);
    // Only the word of the ambient item differs, 1 against 2, so the change is reported as ambient
    // as well as any.
    const FrameChange ambient = CompareFrames(shown, ItemsOf({{0, 1, a}, {1, 2, b, true}}), pulse);
    EXPECT_TRUE(ambient.any);
    EXPECT_TRUE(ambient.ambient);

    DamageRegion swapped;
    swapped.Reset(kW, kH);
    // Both items keep their words and bounds and only trade places, so no single rect describes
    // the change and the whole screen is taken.
    EXPECT_TRUE(CompareFrames(shown, ItemsOf({{1, 1, b, true}, {0, 1, a}}), swapped).any);
    EXPECT_TRUE(swapped.whole()) << "what covers what may have changed anywhere";
}
