/*
 * Draws the icon at any size, since every position and radius is a fraction of the side: at 256
 * pixels the tile starts 7.68 in and is 240.64 wide. Later bubbles paint over earlier ones.
 */
#include "app/art/app_icon.h"

#include "app/art/bubble_art.h"

namespace art {

Canvas DrawAppIcon(int sizePx) {
    const float s = static_cast<float>(sizePx);
    Canvas c(sizePx, sizePx);
    const Shape tile = RoundRect(s * 0.03f, s * 0.03f, s * 0.94f, s * 0.94f, s * 0.2f);
    c.Fill(tile, LinearGradient({0, 0}, {0, s}, {{0.0f, Hex(0x7fd8ff)}, {1.0f, Hex(0x1d4fa8)}}));
    c.Fill(Outline(tile, s * 0.02f), Hex(0x163a7a, 0.8f));
    PaintBubbleAt(c, 0, s * 0.36f, s * 0.60f, s * 0.24f);
    PaintBubbleAt(c, 4, s * 0.67f, s * 0.66f, s * 0.18f);
    PaintBubbleAt(c, 2, s * 0.60f, s * 0.30f, s * 0.15f);
    PaintSparkle(c, s * 0.25f, s * 0.24f, s * 0.12f, Hex(0xffffff), 0.9f);
    return c;
}

}  // namespace art
