/*
 * Paints five fixed pictures with overlapping shapes, each on its own transparent canvas that is
 * returned by value. Fills run from back to front, so moving one changes what covers what. All
 * positions are literal pixels for the given canvas size, so resizing a canvas means reworking its
 * shapes and gradients too.
 */
#include "app/art/shooter_art.h"

namespace art {

Canvas DrawAimDot() {
    Canvas c(32, 32);
    c.Fill(Circle(16.0f, 16.0f, 11.0f), Hex(0xFFFFFF), 0.35f, Blend::Over, 6.0f);
    c.Fill(Circle(16.0f, 16.0f, 8.0f),
           RadialGradient({13.0f, 13.0f}, 9.0f, 9.0f, {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xDDE8FF)}}));
    return c;
}

Canvas DrawLauncher() {
    Canvas c(192, 144);
    // The base: a rounded pedestal in brass and plum.
    const Shape base = RoundRect(22.0f, 84.0f, 148.0f, 50.0f, 22.0f);
    // Painted before the base, so only a 3 px dark rim stays visible around it.
    c.Fill(Grow(base, 3.0f), Hex(0x3A1F4D), 0.9f);
    c.Fill(base, LinearGradient({0, 84}, {0, 134},
                                {{0.0f, Hex(0x9B6AD0)}, {0.5f, Hex(0x6C3FA0)}, {1.0f, Hex(0x4A2778)}}));
    c.Fill(RoundRect(34.0f, 90.0f, 124.0f, 8.0f, 4.0f), Hex(0xFFFFFF), 0.25f);
    // The cradle ring the bubble sits in.
    c.Fill(Ring(96.0f, 56.0f, 46.0f, 10.0f), Hex(0x2B1638), 0.7f, Blend::Over, 3.0f);
    // The gradient runs 46 px either side of the ring's centre at y = 56, so it moves with the
    // ring.
    c.Fill(Ring(96.0f, 56.0f, 45.0f, 7.0f),
           LinearGradient({0, 10}, {0, 102},
                          {{0.0f, Hex(0xFFE28A)}, {0.6f, Hex(0xE0A030)}, {1.0f, Hex(0xA86A10)}}));
    PaintSparkle(c, 60.0f, 24.0f, 8.0f, Hex(0xFFFFFF), 0.8f);
    return c;
}

Canvas DrawCeiling() {
    Canvas c(576, 48);
    const Shape bar = RoundRect(0.0f, 4.0f, 576.0f, 40.0f, 12.0f);
    c.Fill(bar, LinearGradient({0, 4}, {0, 44},
                               {{0.0f, Hex(0x5B3A8C)}, {0.55f, Hex(0x7E57C2)}, {1.0f, Hex(0x3F2466)}}));
    // Studs sit 48 px apart from x = 24 to x = 552, leaving half a step at both ends.
    for (int i = 0; i < 12; ++i) {
        const float x = 24.0f + 48.0f * static_cast<float>(i);
        c.Fill(Circle(x, 24.0f, 6.0f), Hex(0xFFD766), 0.9f);
        c.Fill(Circle(x - 1.5f, 22.5f, 2.0f), Hex(0xFFFFFF), 0.7f);
    }
    c.Fill(RoundRect(0.0f, 40.0f, 576.0f, 6.0f, 3.0f), Hex(0x1E0F33), 0.5f, Blend::Over, 4.0f);
    return c;
}

Canvas DrawRail() {
    Canvas c(24, 384);
    c.Fill(RoundRect(4.0f, 0.0f, 16.0f, 384.0f, 8.0f),
           LinearGradient({4, 0}, {20, 0},
                          {{0.0f, Hex(0x3F2466)}, {0.5f, Hex(0x8C6BD1)}, {1.0f, Hex(0x3F2466)}}));
    return c;
}

Canvas DrawDangerLine() {
    Canvas c(576, 16);
    // Dashes are 14 px wide with 10 px gaps; the last ends at 570, and its 6 px plus the first
    // dash's 4 px keep that gap when pictures sit side by side.
    for (int i = 0; i < 24; ++i) {
        const float x = 4.0f + 24.0f * static_cast<float>(i);
        c.Fill(RoundRect(x, 5.0f, 14.0f, 6.0f, 3.0f), Hex(0xFF4D5E), 0.95f);
    }
    c.Fill(RoundRect(0.0f, 2.0f, 576.0f, 12.0f, 6.0f), Hex(0xFF4D5E), 0.25f, Blend::Over, 5.0f);
    return c;
}

}  // namespace art
