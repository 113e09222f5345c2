#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/art/canvas.h"
#include "app/art/ui_art.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The result is in square pixels: a covered pixel adds 1, an edge pixel that is half covered adds
// 0.5.
double Coverage(const art::Canvas& c) {
    double sum = 0.0;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) sum += c.PixelAt(x, y).a;
    }
    return sum;
}

// j trails i and starts at the last corner, so the first step takes the closing edge. The square
// (0,0), (2,0), (2,2), (0,2) gives twice = 8 and an area of 4; abs makes the winding direction
// irrelevant.
double ShoelaceArea(const std::vector<art::Vec2>& v) {
    double twice = 0.0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) twice += v[j].x * v[i].y - v[i].x * v[j].y;
    return std::abs(twice) * 0.5;
}

// Anti-aliased coverage should integrate to the true area: that is what makes edges smooth and
// shapes the right weight at any size.
TEST(ArtCanvasTest, CoverageMatchesTrueArea) {
    const std::vector<art::Vec2> triangle = {{10.3f, 12.0f}, {88.0f, 30.5f}, {40.0f, 90.2f}};
    struct Case {
        const char* what;
        art::Shape shape;
        double area;
    };
    // Every shape must lie inside the 100 by 100 canvas, as clipped parts would be missing from
    // the sum. The ring reaches 4 to either side of radius 30, and the squares share 20 by 20,
    // counted once.
    const Case cases[] = {
        {"circle", art::Circle(50.2f, 49.7f, 31.0f), kPi * 31.0 * 31.0},
        {"ellipse", art::Ellipse(50.0f, 50.0f, 40.0f, 22.0f), kPi * 40.0 * 22.0},
        {"ring", art::Ring(50.0f, 50.0f, 30.0f, 8.0f), kPi * (34.0 * 34.0 - 26.0 * 26.0)},
        {"rounded rect", art::RoundRect(10.0f, 20.0f, 70.0f, 50.0f, 12.0f),
         70.0 * 50.0 - (4.0 - kPi) * 144.0},
        {"triangle", art::Polygon(triangle), ShoelaceArea(triangle)},
        {"disc with a hole",
         art::Subtract(art::Circle(50.0f, 50.0f, 40.0f), art::Circle(50.0f, 50.0f, 15.0f)),
         kPi * (1600.0 - 225.0)},
        {"two overlapping squares",
         art::Union(art::RoundRect(10.0f, 10.0f, 40.0f, 40.0f, 0.0f),
                    art::RoundRect(30.0f, 30.0f, 40.0f, 40.0f, 0.0f)),
         2 * 1600.0 - 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        art::Canvas canvas(100, 100);
        canvas.Fill(c.shape, art::Hex(0xFFFFFF));
        EXPECT_NEAR(Coverage(canvas), c.area, 0.01 * c.area);
    }
}

TEST(ArtCanvasTest, BlendModesRespectExistingCoverage) {
    art::Canvas canvas(64, 64);
    canvas.Fill(art::Circle(32.0f, 32.0f, 20.0f), art::Hex(0x0000FF));
    const double disc = Coverage(canvas);

    // Atop recolours inside the disc but never spreads past it.
    canvas.Fill(art::RoundRect(0.0f, 0.0f, 64.0f, 64.0f, 0.0f), art::Hex(0xFF0000), 1.0f, art::Blend::Atop);
    EXPECT_NEAR(Coverage(canvas), disc, 1e-3);
    EXPECT_GT(canvas.PixelAt(32, 32).r, 0.99f);
    EXPECT_EQ(canvas.PixelAt(2, 2).a, 0.0f);

    // Erase cuts a hole of the erased shape's area.
    canvas.Fill(art::Circle(32.0f, 32.0f, 8.0f), art::Hex(0xFFFFFF), 1.0f, art::Blend::Erase);
    // The tolerance is 2 percent of the hole, about 4 of its 201 square pixels, and not of the
    // much larger disc.
    EXPECT_NEAR(Coverage(canvas), disc - kPi * 64.0, 0.02 * kPi * 64.0);
    EXPECT_EQ(canvas.PixelAt(32, 32).a, 0.0f);

    // Half-opaque paint over an opaque pixel mixes the colours and keeps it opaque.
    canvas.Fill(art::Circle(32.0f, 18.0f, 3.0f), art::Hex(0x00FF00), 0.5f);
    const art::Color mixed = canvas.PixelAt(32, 18);
    EXPECT_NEAR(mixed.a, 1.0f, 1e-4f);
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.g, 0.5f, 0.01f);
}

}  // namespace

// The first screen's backdrop is drawn in bands on several threads; each band must hold exactly the rows
// of the whole picture, or the cached picture and the drawn one would differ.
TEST(ArtCanvasTest, ABackgroundDrawnInBandsEqualsTheWholeOne) {
    const platform::Image whole = art::DrawBackground().ToImage();
    for (const int bands : {1, 3, 4, 7}) {
        const platform::Image banded = art::DrawBackgroundImage(bands);
        ASSERT_EQ(banded.width, whole.width);
        ASSERT_EQ(banded.height, whole.height);
        int differing = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
            const platform::Rgba p = whole.pixels[i], q = banded.pixels[i];
            differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
        EXPECT_EQ(differing, 0) << bands << " bands";
    }
}
