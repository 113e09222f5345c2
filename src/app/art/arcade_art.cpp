/*
 * Paints the arcade's well and launcher ring as layered fills on a fresh canvas, from the back to
 * the front. The well is measured from its column and row counts, while the ring has a fixed size.
 */
#include "app/art/arcade_art.h"

#include <cmath>

namespace art {

Canvas DrawArcadeWell(int columns, int rows) {
    const float b = kArcadeWellBorderPx;
    // Six columns and ten rows give 6 * 72 + 28 = 460 by 10 * 72 + 28 = 748 pixels.
    const float w = static_cast<float>(columns * kArcadeCellPx) + 2.0f * b;
    const float h = static_cast<float>(rows * kArcadeCellPx) + 2.0f * b;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    const Shape outer = RoundRect(1.0f, 1.0f, w - 2.0f, h - 2.0f, 22.0f);
    const Shape inner = RoundRect(b, b, w - 2.0f * b, h - 2.0f * b, 12.0f);
    c.Fill(Subtract(outer, inner),
           LinearGradient({0, 0}, {w, 0},
                          {{0.0f, Hex(0x5B7FE0)}, {0.5f, Hex(0x9FC2FF)}, {1.0f, Hex(0x5B7FE0)}}));
    c.Fill(Outline(outer, 2.0f), Hex(0x1E2A6E), 0.8f);
    c.Fill(inner,
           LinearGradient({0, b}, {0, h - b}, {{0.0f, Hex(0x0E1640, 0.55f)}, {1.0f, Hex(0x1B1450, 0.7f)}}));
    // Faint column lanes help the eye read where a shot will land.
    for (int x = 1; x < columns; ++x) {
        // Lanes run between columns only, so six columns get five lines.
        const float lx = b + static_cast<float>(x * kArcadeCellPx);
        c.Fill(Segment(lx, b + 6.0f, lx, h - b - 6.0f, 1.5f), Hex(0xFFFFFF), 0.06f);
    }
    // The last row is out of bounds: a bubble that would enter it ends the match.
    const float dangerTop = b + static_cast<float>((rows - 1) * kArcadeCellPx);
    // With ten rows the band starts at 14 + 9 * 72 = 662.
    c.Fill(RoundRect(b, dangerTop, w - 2.0f * b, static_cast<float>(kArcadeCellPx), 10.0f),
           LinearGradient({0, dangerTop}, {0, dangerTop + kArcadeCellPx},
                          {{0.0f, Hex(0xFF4050, 0.32f)}, {1.0f, Hex(0xFF4050, 0.08f)}}));
    // Dashes are 11 long with gaps of 11, and the limit keeps the last one inside the border.
    for (float x = b + 6.0f; x < w - b - 12.0f; x += 22.0f)
        c.Fill(Segment(x, dangerTop, x + 11.0f, dangerTop, 3.0f), Hex(0xFF6070), 0.9f);
    c.Fill(Outline(inner, 2.0f), Hex(0xFFFFFF), 0.25f);
    return c;
}

Canvas DrawArcadeLauncher() {
    Canvas c(160, 160);
    const float m = 80.0f;
    c.Fill(Circle(m, m + 6.0f, 62.0f), Hex(0x0B1A4A), 0.35f, Blend::Over, 8.0f);
    // A mid-radius of 56 and a width of 12 cover 50 to 62, where the two outlines below run.
    c.Fill(Ring(m, m, 56.0f, 12.0f),
           LinearGradient({0, 20}, {0, 140}, {{0.0f, Hex(0xFFE38A)}, {1.0f, Hex(0xE07A10)}}));
    c.Fill(Outline(Circle(m, m, 62.0f), 2.0f), Hex(0x8A3A00), 0.8f);
    c.Fill(Outline(Circle(m, m, 50.0f), 2.0f), Hex(0x8A3A00), 0.6f);
    for (int i = 0; i < 8; ++i) {
        // The step is a quarter of pi, which spaces the eight studs evenly round the ring.
        const float a = static_cast<float>(i) * 0.785398f;
        c.Fill(Circle(m + 56.0f * std::cos(a), m + 56.0f * std::sin(a), 3.2f), Hex(0xFFFFFF), 0.85f);
    }
    return c;
}

}  // namespace art
