#pragma once
// The board's pictures: glossy bubbles with a figure each, their pop sequences, bomb, star bubble.
#include "app/art/canvas.h"

namespace art {

constexpr int kBubbleColorCount = 6;
constexpr int kPopFrameCount = 6;
constexpr int kBubblePx = 128;     // a bubble picture is one world unit across at kBubblePixelsPerUnit
constexpr int kPopPx = 192;        // pops reach past the bubble: 1.5 units, centred on it
constexpr int kHighlightPx = 160;  // the glow ring spills a little past the bubble edge
constexpr float kBubblePixelsPerUnit = 128.0f;

Color BubbleColor(int colorIndex);  // the body tone of bubble colour 0..5

Canvas DrawBubble(int colorIndex);
// One bubble with its figure painted into a larger picture (the application icon).
void PaintBubbleAt(Canvas& c, int colorIndex, float cx, float cy, float radius);
Canvas DrawBubblePop(int colorIndex, int frame);  // body bursting, without the figure
Canvas DrawFigurePop(int colorIndex, int frame);  // the figure alone, growing, turning and fading
Canvas DrawBubbleHighlight();
Canvas DrawBomb();
Canvas DrawBombPop(int frame);
Canvas DrawStarBubble();

}  // namespace art
