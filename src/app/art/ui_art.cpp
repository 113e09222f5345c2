/*
 * Paints the interface pictures in code: the background, panel, button, slider, toggle, icons and
 * input field. Each drawing function makes its own canvas and lays fills from back to front,
 * mostly shadow, rim, body, then highlights, so the order of the calls decides what shows. The
 * background has one painter behind two entry points, one filling a whole canvas and one splitting
 * the rows over threads and joining the bands. That painter must therefore do the same work for
 * every band, including its random draws.
 */
#include "app/art/ui_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "app/art/rng.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Shape FullRect(float w, float h) { return RoundRect(0.0f, 0.0f, w, h, 0.0f); }

// The sea floor is a gentle wave: the vertical gap to it, scaled by its slope, is its distance to within
// a fraction of a pixel. Worked out once per column, it costs a tiny share of a many-sided polygon.
void PaintSeaFloor(Canvas& c, float baseY, float amplitude, float phase, Color color, float opacity) {
    const int w = c.Width();
    // Behind a shared pointer so that copies of the shape's function share one table instead of
    // each copying a vector as wide as the picture.
    auto columns = std::make_shared<std::vector<std::pair<float, float>>>();  // surface y, 1 / stretch
    const auto at = [=](float x) {
        const float y =
            baseY + amplitude * (std::sin(x * 0.012f + phase) + 0.45f * std::sin(x * 0.031f + 2.0f * phase));
        // The derivative of the surface height above; change the two together, or the distances
        // and the soft edge go wrong on the slopes.
        const float slope = amplitude * (0.012f * std::cos(x * 0.012f + phase) +
                                         0.45f * 0.031f * std::cos(x * 0.031f + 2.0f * phase));
        // Turns a vertical gap into a perpendicular one. With a slope of 0.5 the factor is about
        // 0.894, so a point 10 px below the surface counts as 8.94 px deep.
        return std::pair<float, float>{y, 1.0f / std::sqrt(1.0f + slope * slope)};
    };
    for (int x = 0; x < w; ++x) columns->push_back(at(x + 0.5f));
    // Below the surface y is larger than top, so the result is negative, meaning inside. The box
    // starts 1.45 amplitudes above the base line because the two sines can add up to at most 1 +
    // 0.45.
    const Shape floor{[columns, at, w](float x, float y) {
                          // Column i was worked out at i + 0.5, so a pixel centre such as 10.5
                          // truncates to 10 and finds its exact entry. Points off the sides are
                          // calculated directly.
                          const int i = static_cast<int>(x);
                          const auto [top, k] = i >= 0 && i < w ? (*columns)[static_cast<size_t>(i)] : at(x);
                          return (top - y) * k;
                      },
                      Box{-10.0f, baseY - 1.45f * amplitude - 1.0f, w + 10.0f, c.Height() + 10.0f}};
    c.Fill(floor, color, opacity, Blend::Over, 3.0f);
}

// The star is built 4 px short and grown back by 4, which rounds its tips while they still reach
// about r: for r = 42 the points start at 38.
Shape StarShape(float cx, float cy, float r) {
    return Grow(Star(cx, cy, r - 4.0f, r * 0.46f, 5, 0.0f), 4.0f);
}

void PaintGoldStar(Canvas& c, float cx, float cy, float r) {
    const Shape star = StarShape(cx, cy, r);
    c.Fill(Translate(star, 0.0f, 4.0f), Hex(0x8A4A00), 0.45f, Blend::Over, 5.0f);
    // The star painted next covers all but the outer 3 px of this, which stays as a dark rim.
    // Callers need room for r + 3 around the centre, plus the shadow below.
    c.Fill(Grow(star, 3.0f), Hex(0xC86A00));
    c.Fill(star, LinearGradient({cx, cy - r}, {cx, cy + r},
                                {{0.0f, Hex(0xFFF7C2)}, {0.4f, Hex(0xFFD83A)}, {1.0f, Hex(0xF59A0E)}}));
    // A bevel: the upper-left facets catch light.
    c.Fill(Intersect(StarShape(cx, cy, r * 0.72f), Circle(cx - r * 0.45f, cy - r * 0.5f, r * 0.95f)),
           Hex(0xFFFFFF), 0.4f);
}

}  // namespace

namespace {

// Runs once per band when the picture is split, possibly on several threads at once, so it keeps
// all its state in locals and places everything by the full picture size, not by the rows held.
void PaintBackground(Canvas& c) {
    const float w = kBackgroundWidthPx, h = kBackgroundHeightPx;
    c.Fill(FullRect(w, h),
           LinearGradient(
               {0, 0}, {0, h},
               {{0.0f, Hex(0x86DCF7)}, {0.3f, Hex(0x45AEEA)}, {0.7f, Hex(0x2B6CCB)}, {1.0f, Hex(0x2A3C98)}}));
    // Sun rays fanning down from above the top edge, fading with depth. One pass with an angular
    // profile is far cheaper than blurring wedge shapes across the whole picture.
    const Vec2 sun{w * 0.3f, -140.0f};
    // Each pair is a position across the fan and a half-width in radians. Position 0 is 45 degrees
    // and 1 is 135, with 90 straight down, so 0.10 gives 54 degrees, leaning right. The rays do
    // not overlap, which keeps the glow at 1 or less.
    const float rays[][2] = {{0.10f, 0.05f}, {0.28f, 0.08f}, {0.47f, 0.04f}, {0.62f, 0.07f}, {0.83f, 0.05f}};
    // The function captures locals by reference, which is fine only because it is used up within
    // this call.
    c.Fill(FullRect(w, h), [&](float x, float y) {
        const float a = std::atan2(y - sun.y, x - sun.x);
        float glow = 0.0f;
        for (const auto& ray : rays) {
            const float off = std::abs(a - kPi * (0.25f + 0.5f * ray[0])) / ray[1];
            // A raised cosine: 1 on the ray's centre line, 0.5 halfway out and 0 at the edge, so
            // no hard border shows.
            if (off < 1.0f) glow += 0.5f + 0.5f * std::cos(off * kPi);
        }
        // Falls from 1 at the top to 0 at 85% of the height and is squared below: halfway along,
        // the alpha of a ray's centre is 0.13 * 0.25, about 0.03.
        const float depth = std::clamp(1.0f - y / (h * 0.85f), 0.0f, 1.0f);
        return Hex(0xFFFFFF, 0.13f * glow * depth * depth);
    });
    PaintSeaFloor(c, h * 0.84f, 22.0f, 0.7f, Hex(0x2A4FB0), 0.55f);
    // Weed fronds taper from a thick foot to a fine tip: a chain of shrinking discs along a curve.
    const float weeds[][3] = {{30.0f, 150.0f, 1.0f},   {58.0f, 105.0f, -1.0f}, {88.0f, 70.0f, 1.0f},
                              {446.0f, 130.0f, -1.0f}, {478.0f, 170.0f, 1.0f}, {506.0f, 95.0f, -1.0f}};
    for (const auto& weed : weeds) {
        // Lean is a direction, 1 or -1. The control point goes 34 px that way and the tip ends 10
        // px the other way, which bows the frond.
        const float x = weed[0], height = weed[1], lean = weed[2];
        const float foot = h * 0.93f;
        const Vec2 a{x, foot}, ctrl{x + lean * 34.0f, foot - height * 0.5f},
            b{x - lean * 10.0f, foot - height};
        std::vector<Shape> discs;
        // 49 discs, with radii from 10 down to 3. Even on the 170 px frond they are only about 4
        // px apart at the tip, less than the 6 px diameter there, so no gaps open. Taller fronds
        // would need more steps.
        for (int i = 0; i <= 48; ++i) {
            const float t = i / 48.0f, u = 1.0f - t;
            discs.push_back(Circle(u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x,
                                   u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y, 10.0f - 7.0f * t));
        }
        // One fill of the union, since separate fills at 0.8 opacity would darken wherever discs
        // overlap.
        c.Fill(Union(std::move(discs)), Hex(0x2150A8), 0.8f, Blend::Over, 1.5f);
    }
    // Painted after the weeds, so this nearer floor tints whatever part of them lies below its
    // surface.
    PaintSeaFloor(c, h * 0.9f, 18.0f, 2.4f, Hex(0x23307F), 0.7f);

    // Created here with a fixed seed so that every band draws the same motes and bubbles and they
    // match across the seams. The sequence is shared: adding, removing or reordering a draw moves
    // everything that follows.
    Rng rng(0xBACC0ull);
    // Out-of-focus light motes drifting in the water.
    for (int i = 0; i < 34; ++i) {
        const float r = rng.Range(8.0f, 46.0f);
        const float x = rng.Range(-20.0f, w + 20.0f), y = rng.Range(-20.0f, h * 0.95f);
        c.Fill(Circle(x, y, r), Hex(0xFFFFFF), rng.Range(0.03f, 0.09f), Blend::Over, r * 0.9f);
    }
    // A few crisp rising bubbles.
    for (int i = 0; i < 26; ++i) {
        const float r = rng.Range(3.5f, 15.0f);
        const float x = rng.Range(10.0f, w - 10.0f), y = rng.Range(20.0f, h - 30.0f);
        // The strongest multiplier below is 2.2, so the top value of 0.35 gives 0.77 and the
        // opacities stay under 1.
        const float alpha = rng.Range(0.18f, 0.35f);
        c.Fill(Circle(x, y, r), Hex(0xFFFFFF), alpha * 0.25f);
        // The minimum width keeps small bubbles visible: at r = 3.5, 12% would be only 0.42 px.
        c.Fill(Ring(x, y, r - 0.6f, std::max(1.2f, r * 0.12f)), Hex(0xFFFFFF), alpha * 1.6f);
        c.Fill(Circle(x - 0.35f * r, y - 0.35f * r, std::max(1.0f, r * 0.22f)), Hex(0xFFFFFF), alpha * 2.2f);
    }
    // Gentle vignette keeps the eye in the middle where the board sits.
    c.Fill(FullRect(w, h),
           RadialGradient(
               {w * 0.5f, h * 0.45f}, w * 0.95f, h * 0.7f,
               {{0.0f, Hex(0x10183F, 0.0f)}, {0.7f, Hex(0x10183F, 0.0f)}, {1.0f, Hex(0x10183F, 0.35f)}}));
}

}  // namespace

Canvas DrawBackground() {
    Canvas c(kBackgroundWidthPx, kBackgroundHeightPx);
    PaintBackground(c);
    return c;
}

platform::Image DrawBackgroundImage(int bands) {
    // At least one band avoids dividing by zero, and no more bands than rows means none is empty.
    bands = std::clamp(bands, 1, kBackgroundHeightPx);
    std::vector<platform::Image> parts(static_cast<std::size_t>(bands));
    const auto draw = [&parts, bands](int i) {
        // Each band ends on the row where the next begins, so rounding leaves no gap or overlap:
        // 100 rows in 3 bands would split at 0, 33, 66 and 100.
        Canvas c(kBackgroundWidthPx, kBackgroundHeightPx, kBackgroundHeightPx * i / bands,
                 kBackgroundHeightPx * (i + 1) / bands);
        PaintBackground(c);
        // No lock is needed: each thread writes only its own element, and the vector is not
        // resized while they run.
        parts[static_cast<std::size_t>(i)] = c.ToImage();
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < bands; ++i) helpers.emplace_back(draw, i);
    // The calling thread takes the first band itself, so only bands - 1 threads are started.
    draw(0);
    // All bands must be finished before the copying below reads them.
    for (std::thread& t : helpers) t.join();
    platform::Image image(kBackgroundWidthPx, kBackgroundHeightPx);
    auto out = image.pixels.begin();
    // Bands are full-width and stored top to bottom, so putting their pixels end to end gives the
    // whole picture.
    for (const platform::Image& part : parts) out = std::copy(part.pixels.begin(), part.pixels.end(), out);
    return image;
}

Canvas DrawPanel(bool solid) {
    const float s = kPanelPx;
    Canvas c(kPanelPx, kPanelPx);
    const Shape body = RoundRect(8.0f, 6.0f, s - 16.0f, s - 16.0f, 38.0f);
    c.Fill(Translate(body, 0.0f, 4.0f), Hex(0x0B1A4A), 0.35f, Blend::Over, 10.0f);
    // The gradient runs from the body's top edge at 6 to its bottom at s - 10. Only the alpha
    // depends on solid; the colours and borders are the same either way.
    c.Fill(body, LinearGradient({0, 6}, {0, s - 10},
                                {{0.0f, Hex(0xFFFFFF, solid ? 1.0f : 0.93f)},
                                 {1.0f, Hex(0xE6F0FC, solid ? 1.0f : 0.9f)}}));
    c.Fill(Outline(Grow(body, -1.5f), 3.0f), Hex(0xFFFFFF), 0.95f);
    c.Fill(Outline(Grow(body, -8.0f), 2.0f), Hex(0x9CC4EE), 0.7f);
    c.Fill(Outline(body, 1.5f), Hex(0x3B5EA8), 0.55f);
    return c;
}

Canvas DrawButton(bool pressed) {
    Canvas c(256, 96);
    const float drop = pressed ? 6.0f : 0.0f;
    const float lip = pressed ? 2.0f : 8.0f;  // the darker underside that makes it look raised
    const Shape face = RoundRect(6.0f, 5.0f + drop, 244.0f, 76.0f, 38.0f);
    // Drop and lip add up to 8 in both states, so the base stays at y = 13 while the face sinks
    // from 5 to 11. Change one and the other must follow, or the whole button jumps when pressed.
    const Shape base = RoundRect(6.0f, 5.0f + drop + lip, 244.0f, 76.0f, 38.0f);
    c.Fill(Translate(base, 0.0f, 3.0f), Hex(0x1A1040), 0.3f, Blend::Over, 7.0f);
    // The union gives face and base a single rim, with no line between them.
    c.Fill(Grow(Union(face, base), 2.0f), Hex(0x9A3F00));
    c.Fill(base, Hex(0xD9650A));
    const Color top = pressed ? Hex(0xF2A322) : Hex(0xFFCF4A),
                bottom = pressed ? Hex(0xE06A08) : Hex(0xFF8F1C);
    c.Fill(face, LinearGradient({0, 5 + drop}, {0, 81 + drop}, {{0.0f, top}, {1.0f, bottom}}));
    c.Fill(RoundRect(22.0f, 10.0f + drop, 212.0f, 30.0f, 15.0f),
           LinearGradient({0, 10 + drop}, {0, 40 + drop},
                          {{0.0f, Hex(0xFFFFFF, pressed ? 0.45f : 0.7f)}, {1.0f, Hex(0xFFFFFF, 0.08f)}}));
    c.Fill(Ellipse(40.0f, 24.0f + drop, 9.0f, 5.0f), Hex(0xFFFFFF), pressed ? 0.5f : 0.85f, Blend::Over,
           3.0f);
    return c;
}

namespace {

// The track and the fill both use this one shape, so the two pictures line up exactly when laid
// over each other.
const Shape& SliderGroove() {
    // Never destroyed: a background worker may still be drawing while the program ends.
    static const Shape& groove = *new Shape(RoundRect(4.0f, 8.0f, 248.0f, 16.0f, 8.0f));
    return groove;
}

}  // namespace

Canvas DrawSliderTrack() {
    Canvas c(256, 32);
    c.Fill(Grow(SliderGroove(), 2.0f), Hex(0xFFFFFF), 0.8f);
    c.Fill(SliderGroove(), Hex(0x1B2F6B), 0.55f);
    // Inner shadow along the top edge, so the groove looks sunk in.
    c.Fill(Subtract(SliderGroove(), Translate(SliderGroove(), 0.0f, 4.0f)), Hex(0x081033), 0.45f, Blend::Over,
           3.0f);
    return c;
}

Canvas DrawSliderFill() {
    Canvas c(256, 32);
    c.Fill(Grow(SliderGroove(), 2.0f), Hex(0xFFFFFF), 0.8f);
    c.Fill(SliderGroove(), LinearGradient({0, 8}, {0, 24}, {{0.0f, Hex(0x8CF0A0)}, {1.0f, Hex(0x27B14A)}}));
    c.Fill(RoundRect(10.0f, 10.0f, 236.0f, 5.0f, 2.5f), Hex(0xFFFFFF), 0.55f);
    return c;
}

Canvas DrawSliderKnob() {
    Canvas c(64, 64);
    c.Fill(Circle(32.0f, 35.0f, 26.0f), Hex(0x0B1A4A), 0.35f, Blend::Over, 8.0f);
    // The 24.5 px disc painted next leaves 1.5 px of this one showing as a rim.
    c.Fill(Circle(32.0f, 31.0f, 26.0f), Hex(0xB8C4D8));
    c.Fill(Circle(32.0f, 31.0f, 24.5f),
           RadialGradient({26.0f, 22.0f}, 34.0f, 34.0f,
                          {{0.0f, Hex(0xFFFFFF)}, {0.6f, Hex(0xF2F5FA)}, {1.0f, Hex(0xC9D3E3)}}));
    c.Fill(Circle(32.0f, 31.0f, 10.0f),
           RadialGradient({29.0f, 28.0f}, 13.0f, 13.0f, {{0.0f, Hex(0xFFD25A)}, {1.0f, Hex(0xF08A12)}}));
    c.Fill(Circle(29.0f, 28.0f, 3.0f), Hex(0xFFFFFF), 0.8f);
    return c;
}

Canvas DrawToggle(bool on) {
    Canvas c(128, 64);
    const Shape track = RoundRect(4.0f, 8.0f, 120.0f, 48.0f, 24.0f);
    c.Fill(Grow(track, 2.5f), Hex(0xFFFFFF), 0.9f);
    c.Fill(track, on ? LinearGradient({0, 8}, {0, 56}, {{0.0f, Hex(0x7EE08A)}, {1.0f, Hex(0x2FB34C)}})
                     : LinearGradient({0, 8}, {0, 56}, {{0.0f, Hex(0xA9B4C6)}, {1.0f, Hex(0xC8D1DE)}}));
    // Taking away a copy moved 4 px down leaves a thin crescent under the top edge, which reads as
    // an inner shadow.
    c.Fill(Subtract(track, Translate(track, 0.0f, 4.0f)), Hex(0x0B1A4A), 0.3f, Blend::Over, 3.0f);
    // Shape cues besides colour: a tick when on, a ring when off.
    if (on) {
        // The mark sits on the side the knob leaves free: when on, the knob covers x from 75 to
        // 117 and the tick spans about 26 to 46; when off, the ring is on the right.
        c.Fill(Union(Segment(26.0f, 33.0f, 33.0f, 40.0f, 5.0f), Segment(33.0f, 40.0f, 46.0f, 25.0f, 5.0f)),
               Hex(0xFFFFFF), 0.95f);
    } else {
        c.Fill(Ring(94.0f, 32.0f, 8.0f, 4.0f), Hex(0xFFFFFF), 0.9f);
    }
    const float kx = on ? 96.0f : 32.0f;
    c.Fill(Circle(kx, 35.0f, 21.0f), Hex(0x0B1A4A), 0.35f, Blend::Over, 6.0f);
    c.Fill(Circle(kx, 32.0f, 21.0f),
           RadialGradient({kx - 6.0f, 24.0f}, 30.0f, 30.0f,
                          {{0.0f, Hex(0xFFFFFF)}, {0.65f, Hex(0xF4F6FA)}, {1.0f, Hex(0xCBD4E2)}}));
    c.Fill(Outline(Circle(kx, 32.0f, 21.0f), 1.5f), Hex(0x8A97AD), 0.6f);
    return c;
}

Canvas DrawIconClock() {
    Canvas c(96, 96);
    const float cx = 48.0f, cy = 52.0f;
    // Alarm bells and feet make it read as a clock even at small sizes.
    for (const float side : {-1.0f, 1.0f}) {
        // Feet and bells come before the case, so the case hides their inner ends. Side is -1 or 1
        // and mirrors both position and tilt.
        const float bx = cx + side * 25.0f, by = 20.0f;
        c.Fill(Segment(cx + side * 24.0f, cy + 28.0f, cx + side * 32.0f, cy + 38.0f, 6.0f), Hex(0x8E1B24));
        c.Fill(Rotate(Ellipse(bx, by, 15.0f, 10.0f), bx, by, side * 0.6f), Hex(0x8E1B24));
        c.Fill(Rotate(Ellipse(bx, by - 1.0f, 13.5f, 8.5f), bx, by, side * 0.6f),
               LinearGradient({0, 10}, {0, 30}, {{0.0f, Hex(0xFF8A7A)}, {1.0f, Hex(0xE0303C)}}));
    }
    c.Fill(Circle(cx, cy + 3.0f, 36.0f), Hex(0x0B1A4A), 0.3f, Blend::Over, 6.0f);
    c.Fill(Circle(cx, cy, 36.0f), Hex(0x8E1B24));
    c.Fill(Circle(cx, cy, 34.0f),
           LinearGradient({0, cy - 34}, {0, cy + 34}, {{0.0f, Hex(0xFF7466)}, {1.0f, Hex(0xD8243A)}}));
    c.Fill(Circle(cx, cy, 26.0f), RadialGradient({cx - 6.0f, cy - 8.0f}, 32.0f, 32.0f,
                                                 {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xE3E9F2)}}));
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6.0f;
        // Every third mark starts closer to the centre, making it 5 px long instead of 2.5; all
        // end at radius 23, inside the 26 px face.
        const float r0 = i % 3 == 0 ? 18.0f : 20.5f;
        c.Fill(Segment(cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + 23.0f * std::cos(a),
                       cy + 23.0f * std::sin(a), i % 3 == 0 ? 3.0f : 2.0f),
               Hex(0x5B6478));
    }
    c.Fill(Segment(cx, cy, cx, cy - 17.0f, 4.0f), Hex(0x2E3446));
    c.Fill(Segment(cx, cy, cx + 12.0f, cy + 4.0f, 4.0f), Hex(0x2E3446));
    // Painted after the hands to cover the point where they meet.
    c.Fill(Circle(cx, cy, 4.0f), Hex(0xE0303C));
    c.Fill(Rotate(Ellipse(cx - 16.0f, cy - 22.0f, 10.0f, 5.0f), cx - 16.0f, cy - 22.0f, -0.6f), Hex(0xFFFFFF),
           0.7f, Blend::Over, 2.0f);
    return c;
}

Canvas DrawIconStar() {
    Canvas c(96, 96);
    PaintGoldStar(c, 48.0f, 50.0f, 42.0f);
    PaintSparkle(c, 76.0f, 18.0f, 9.0f, Hex(0xFFFFFF), 0.95f);
    return c;
}

Canvas DrawIconGear() {
    Canvas c(96, 96);
    const float cx = 48.0f, cy = 48.0f;
    // Eight rounded teeth around a ring with a hole: the shape reads as "settings" at any size.
    std::vector<Shape> parts{Circle(cx, cy, 30.0f)};
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4.0f;
        // Each tooth is built at the top and turned about the centre. It spans radii 24 to 44, so
        // its foot is sunk into the 30 px disc and no gap shows.
        parts.push_back(Rotate(RoundRect(cx - 8.0f, cy - 44.0f, 16.0f, 20.0f, 4.0f), cx, cy, a));
    }
    // Baked because nine joined shapes and a hole would otherwise be evaluated for every pixel in
    // each of the three fills below.
    const Shape gear = Bake(Subtract(Union(parts), Circle(cx, cy, 13.0f)), 2.0f);
    c.Fill(Translate(gear, 0.0f, 3.0f), Hex(0x0B1A4A), 0.35f, Blend::Over, 4.0f);
    c.Fill(gear, Hex(0x7A4A0E));
    // Shrinking leaves a dark rim along the outside and also widens the hole from 13 to 15.5, the
    // radius the ring below uses.
    c.Fill(Grow(gear, -2.5f),
           LinearGradient({0, 6}, {0, 90},
                          {{0.0f, Hex(0xFFF3B0)}, {0.55f, Hex(0xFFD45C)}, {1.0f, Hex(0xE09A1E)}}));
    c.Fill(Ring(cx, cy, 15.5f, 3.0f), Hex(0x7A4A0E), 0.8f);
    c.Fill(Rotate(Ellipse(cx - 14.0f, cy - 20.0f, 9.0f, 4.5f), cx - 14.0f, cy - 20.0f, -0.6f), Hex(0xFFFFFF),
           0.7f, Blend::Over, 2.0f);
    return c;
}

Canvas DrawInputField() {
    Canvas c(256, 64);
    const Shape field = RoundRect(3.0f, 3.0f, 250.0f, 58.0f, 14.0f);
    c.Fill(Grow(field, 1.5f), Hex(0x7F9CC8));
    c.Fill(field, LinearGradient({0, 3}, {0, 61},
                                 {{0.0f, Hex(0xEEF3FA)}, {0.3f, Hex(0xFFFFFF)}, {1.0f, Hex(0xFFFFFF)}}));
    // The same shifted-copy crescent as on the toggle, 5 px deep here, makes the field look sunk
    // in.
    c.Fill(Subtract(field, Translate(field, 0.0f, 5.0f)), Hex(0x2B3F6B), 0.22f, Blend::Over, 4.0f);
    return c;
}

}  // namespace art
