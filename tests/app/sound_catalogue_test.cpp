/*
 * Measures the samples of the catalogue's clips, so that a silent, clipped, badly cut or wrongly
 * timed sound fails without anyone listening. One helper gives the loudness and the other the
 * longest stretch at full scale; the first test applies both to each named clip and then looks up
 * every listed clip by its own name. The second test takes only the looping background and
 * compares the jump from its last sample to its first with the steps inside it.
 */
#include "app/art/sound_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    // Squares are summed as doubles because a few samples near 32767 would already overflow an
    // int. An empty clip gives 0 / 0, which is not a number and fails the loudness check.
    for (const std::int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / s.size());
}

int LongestFullScaleRun(const std::vector<std::int16_t>& s) {
    int longest = 0, run = 0;
    for (const std::int16_t v : s) {
        // Widening to int first lets -32768 become 32768, so both ends of the range count as full
        // scale.
        run = std::abs(static_cast<int>(v)) >= 32767 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(SoundCatalogueTest, EveryClipIsAudibleCleanAndTheRightLength) {
    struct Case {
        const char* name;
        float minSec, maxSec;
        bool loops;
    };
    const Case cases[] = {
        {"boom1", 0.15f, 0.4f, false},      {"bomb", 0.6f, 1.0f, false},
        {"bombFire", 0.8f, 1.2f, false},    {"buttonPress", 0.04f, 0.12f, false},
        {"tapRefused", 0.08f, 0.2f, false}, {"background", 8.0f, 16.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::AudioClipRef clip = art::SoundCatalogue::Get().Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->LengthSec(), c.minSec);
        EXPECT_LE(clip->LengthSec(), c.maxSec);
        // The threshold is about 983 of 32767.
        EXPECT_GT(Rms(clip->samples), 0.03 * 32767);
        // One or two full-scale samples in a row are accepted as a peak; three or more count as
        // clipping.
        EXPECT_LT(LongestFullScaleRun(clip->samples), 3);
        if (c.loops) continue;
        // One-shots start and end at rest, so they never click.
        EXPECT_LT(std::abs(clip->samples.front()), 200);
        EXPECT_LT(std::abs(clip->samples.back()), 200);
    }
    EXPECT_EQ(art::SoundCatalogue::Get().Find("nope"), nullptr);
    for (const platform::AudioClipRef& clip : art::SoundCatalogue::Get().All()) {
        EXPECT_EQ(art::SoundCatalogue::Get().Find(clip->name), clip);
    }
}

TEST(SoundCatalogueTest, BackgroundLoopEndRunsIntoItsStart) {
    const std::vector<std::int16_t>& s = art::SoundCatalogue::Get().Find("background")->samples;
    ASSERT_GT(s.size(), 1000u);
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Puts the 99th percentile in its place without a full sort: with 1000 steps, index 990 holds
    // a value that no earlier step exceeds.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int typicalLargeStep = steps[steps.size() * 99 / 100];
    // Played looped, the last sample is followed by the first: that step must look like any other,
    // and the slope must carry on too, or the ear hears a tick every 16 seconds.
    EXPECT_LE(std::abs(s.front() - s.back()), typicalLargeStep);
    // The slope is the difference of neighbouring samples, once just before the join and once
    // across it.
    const int slopeEnd = s[s.size() - 1] - s[s.size() - 2];
    const int slopeJoin = s[0] - s[s.size() - 1];
    EXPECT_LE(std::abs(slopeJoin - slopeEnd), typicalLargeStep);
}

}  // namespace
