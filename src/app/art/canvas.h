#pragma once
// Anti-aliased vector drawing on the CPU: shapes are signed distance fields, paints are colour
// functions, and a Canvas composites them. Coordinates are pixels, y down, pixel centres at +0.5.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/image.h"

namespace art {

// Straight-alpha colour, channels 0..1 (sRGB values, blended as they are, like most 2D tools).
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

Color Hex(std::uint32_t rgb, float alpha = 1.0f);
Color Mix(Color from, Color to, float t);
Color Lighten(Color c, float amount);  // towards white, alpha kept
Color Darken(Color c, float amount);   // towards a deeper shade of itself, alpha kept
Color WithAlpha(Color c, float alpha);

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};

struct Box {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    Box Grown(float px) const { return {x0 - px, y0 - px, x1 + px, y1 + px}; }
};

// A region: distance(x, y) in pixels, negative inside; bounds encloses every inside point.
struct Shape {
    std::function<float(float, float)> distance;
    Box bounds;
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Ring(float cx, float cy, float r, float thickness);
Shape Segment(float x0, float y0, float x1, float y1, float thickness);  // round caps
// Clockwise on screen from fromRad to toRad (atan2 angles, y down), round caps.
Shape Arc(float cx, float cy, float r, float fromRad, float toRad, float thickness);
// A quadratic Bezier stroke from a through control c to b, round caps.
Shape Curve(Vec2 a, Vec2 c, Vec2 b, float thickness);
Shape Polygon(std::vector<Vec2> points);
Shape Star(float cx, float cy, float outerR, float innerR, int points, float rotationRad);
// A heart whose height is about 1.1 * size, centred on (cx, cy).
Shape Heart(float cx, float cy, float size);

// Caches the distance on a pixel grid covering bounds + marginPx, for complex shapes filled many
// times; exact outside the grid, bilinear (off by a fraction of a pixel at sharp corners) inside.
Shape Bake(Shape s, float marginPx);

Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> parts);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape cut);
Shape Grow(Shape s, float px);  // positive px grows and rounds corners, negative shrinks
Shape Outline(Shape s, float width);
Shape Translate(Shape s, float dx, float dy);
Shape Rotate(Shape s, float cx, float cy, float rad);
Shape Scale(Shape s, float cx, float cy, float factor);

using Paint = std::function<Color(float, float)>;

struct GradientStop {
    float t = 0.0f;
    Color color;
};

Paint Solid(Color c);
Paint LinearGradient(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
Paint RadialGradient(Vec2 centre, float rx, float ry, std::vector<GradientStop> stops);
Paint ConicGradient(Vec2 centre, float startRad, std::vector<GradientStop> stops);  // t = turn fraction

enum class Blend {
    Over,   // normal painting
    Atop,   // paints only where the canvas already has coverage (shading inside a body)
    Erase,  // removes coverage (cut-outs)
    Add,    // brightens (glints, sparks)
};

class Canvas {
  public:
    Canvas(int width, int height);
    // Only rows [rowBegin, rowEnd) of a width x height picture: fills are the same, pixel for pixel, and
    // skip the other rows, so bands of one picture can be drawn at once on several threads.
    Canvas(int width, int height, int rowBegin, int rowEnd);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // softnessPx is the width of the edge ramp: 1 is crisp anti-aliasing, larger blurs (glows, shadows).
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, Blend blend = Blend::Over,
              float softnessPx = 1.0f);
    void Fill(const Shape& shape, Color color, float opacity = 1.0f, Blend blend = Blend::Over,
              float softnessPx = 1.0f);
    // Lays a same-sized canvas over this one as a single layer, so a group of fills fades as one.
    void Composite(const Canvas& layer, float opacity = 1.0f, Blend blend = Blend::Over);

    Color PixelAt(int x, int y) const;  // straight alpha; y within the rows held
    // The rows held, as an image of that many rows.
    platform::Image ToImage() const;

  private:
    void Put(int x, int y, float r, float g, float b, float a, Blend blend);

    int width_;
    int height_;
    int rowBegin_ = 0;
    int rowEnd_ = 0;
    std::vector<float> rgba_;  // premultiplied, so blending and filtering need no division
};

// A glint: a soft halo under a thin four-pointed star, added so it brightens what is beneath.
void PaintSparkle(Canvas& c, float x, float y, float size, Color color, float opacity = 1.0f);

}  // namespace art
