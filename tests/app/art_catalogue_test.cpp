/*
 * Checks the catalogue's sprites by name and by simple statistics of their pixels: that they
 * exist, have the right size, differ in colour and fade where they should. The expected names are
 * built here, independently of the catalogue, and looked up in the one instance that Get returns.
 * Pictures are reduced to a sum of alpha or an average colour, so the tests set limits and do not
 * depend on exact pixels.
 */
#include "app/art/art_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives 108 names: 15 single sprites, 13 for each of the 6 kinds, and 15 numbered ones. A sprite
// added to the catalogue is not covered by the content test until its name is added here.
std::vector<std::string> ListedNames() {
    std::vector<std::string> names = {
        "bubble_highlight", "bomb",           "star_bubble",  "background",  "panel",
        "button",           "button_pressed", "slider_track", "slider_knob", "toggle_on",
        "toggle_off",       "icon_clock",     "icon_star",    "icon_gear",   "input_field"};
    for (int k = 0; k < 6; ++k) {
        names.push_back("bubble_" + std::to_string(k));
        for (int i = 0; i < 6; ++i) {
            names.push_back("bubble_" + std::to_string(k) + "_pop_" + std::to_string(i));
            names.push_back("figure_" + std::to_string(k) + "_pop_" + std::to_string(i));
        }
    }
    for (int i = 0; i < 6; ++i) names.push_back("bomb_pop_" + std::to_string(i));
    for (int i = 0; i < 5; ++i) names.push_back("avatar_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) names.push_back("rank_" + std::to_string(i));
    return names;
}

// Throws because it has no picture to return a reference to; the test framework reports the
// exception as a failure of the running test. The reference relies on the catalogue keeping the
// sprite after the local one is gone.
const platform::Image& ImageOf(const std::string& name) {
    const platform::SpriteRef sprite = art::ArtCatalogue::Get().Find(name);
    if (!sprite || !sprite->Picture()) throw std::runtime_error("missing sprite " + name);
    return *sprite->Picture();
}

double AlphaSum(const platform::Image& image) {
    double sum = 0.0;
    for (const platform::Rgba& p : image.pixels) sum += p.a / 255.0;
    return sum;
}

struct Average {
    double r = 0.0, g = 0.0, b = 0.0;
};

// Weighting by alpha keeps transparent margins out of the result: red 200 at alpha 255 beside red
// 0 at alpha 0 averages 200, not 100. A wholly transparent picture would divide by zero.
Average AverageColour(const platform::Image& image) {
    Average avg;
    double weight = 0.0;
    for (const platform::Rgba& p : image.pixels) {
        const double a = p.a / 255.0;
        avg.r += p.r * a;
        avg.g += p.g * a;
        avg.b += p.b * a;
        weight += a;
    }
    return {avg.r / weight, avg.g / weight, avg.b / weight};
}

TEST(ArtCatalogueTest, EveryListedSpriteHasVisibleContent) {
    for (const std::string& name : ListedNames()) {
        SCOPED_TRACE(name);
        const platform::Image& image = ImageOf(name);
        ASSERT_GT(image.width, 0);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
        // Visible: a real share of the picture is covered, and it is not one flat colour.
        EXPECT_GT(AlphaSum(image), 0.01 * image.pixels.size());
        std::set<int> shades;
        for (const platform::Rgba& p : image.pixels) {
            // Each channel is cut to 16 steps, so tiny differences do not count as shades: (255,
            // 128, 0) becomes 15 * 256 + 8 * 16 + 0 = 3968. Pixels with alpha of 8 or less are
            // left out as practically invisible.
            if (p.a > 8) shades.insert((p.r / 16) * 256 + (p.g / 16) * 16 + p.b / 16);
        }
        EXPECT_GE(shades.size(), 3u);
    }
}

TEST(ArtCatalogueTest, SpritesHaveTheirWorldAndPixelSizes) {
    struct Case {
        std::string name;
        int widthPx, heightPx;
        float widthWorld;
    };
    // The world width is pixels divided by pixelsPerUnit, so these rows also fix the scale: 128 /
    // 1.0 is 128 pixels per unit for a bubble, 540 / 5.625 is 96 for the background.
    const Case cases[] = {
        {"bubble_0", 128, 128, 1.0f},     {"bubble_5", 128, 128, 1.0f},     {"avatar_2", 256, 256, 1.0f},
        {"rank_3", 256, 256, 1.0f},       {"background", 540, 960, 5.625f}, {"panel", 256, 256, 256 / 96.0f},
        {"button", 256, 96, 256 / 96.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::SpriteRef sprite = art::ArtCatalogue::Get().Find(c.name);
        // Must stop the test here, since the next lines dereference the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Picture()->width, c.widthPx);
        EXPECT_EQ(sprite->Picture()->height, c.heightPx);
        EXPECT_NEAR(sprite->Picture()->width / sprite->pixelsPerUnit, c.widthWorld, 1e-4f);
    }
    EXPECT_NEAR(ImageOf("background").height / art::ArtCatalogue::Get().Find("background")->pixelsPerUnit,
                10.0f, 1e-4f);
}

TEST(ArtCatalogueTest, FindAndAllAgreeAndUnknownNamesAreAbsent) {
    const art::ArtCatalogue& catalogue = art::ArtCatalogue::Get();
    std::set<std::string> seen;
    for (const platform::SpriteRef& sprite : catalogue.All()) {
        // insert reports false in second when the name was already there, which is how a duplicate
        // is noticed.
        EXPECT_TRUE(seen.insert(sprite->name).second) << "duplicate " << sprite->name;
        EXPECT_EQ(catalogue.Find(sprite->name), sprite);
    }
    for (const std::string& name : ListedNames()) EXPECT_TRUE(seen.count(name)) << name;
    EXPECT_EQ(catalogue.Find("bubble_6"), nullptr);
    EXPECT_EQ(catalogue.Find(""), nullptr);
}

TEST(ArtCatalogueTest, SixBubbleColoursAreClearlyApart) {
    std::vector<Average> colours;
    for (int k = 0; k < 6; ++k) colours.push_back(AverageColour(ImageOf("bubble_" + std::to_string(k))));
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            // Plain distance between the average colours on the 0 to 255 scale: (200, 0, 0) and
            // (150, 30, 0) are about 58 apart and would fail.
            const double d = std::sqrt(std::pow(colours[a].r - colours[b].r, 2) +
                                       std::pow(colours[a].g - colours[b].g, 2) +
                                       std::pow(colours[a].b - colours[b].b, 2));
            EXPECT_GT(d, 60.0) << "bubble_" << a << " vs bubble_" << b;
        }
    }
}

TEST(ArtCatalogueTest, PopSequencesFadeAway) {
    std::vector<std::string> sequences = {"bomb_pop_"};
    for (int k = 0; k < 6; ++k) {
        sequences.push_back("bubble_" + std::to_string(k) + "_pop_");
        sequences.push_back("figure_" + std::to_string(k) + "_pop_");
    }
    for (const std::string& prefix : sequences) {
        SCOPED_TRACE(prefix);
        const double first = AlphaSum(ImageOf(prefix + "0"));
        const double last = AlphaSum(ImageOf(prefix + "5"));
        // Only the first and last frames are compared: if frame 0 covers 1000 pixels, frame 5 must
        // cover fewer than 400.
        EXPECT_LT(last, 0.4 * first);
        // Frames share one canvas, so the renderer can swap them in place.
        EXPECT_EQ(ImageOf(prefix + "0").width, ImageOf(prefix + "5").width);
    }
}

}  // namespace
