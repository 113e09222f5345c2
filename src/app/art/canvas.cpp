/*
 * Paints anti-aliased shapes into a float pixel buffer. A Shape is a signed distance function,
 * negative inside and measured in pixels, plus a bounding box; builders make the basic shapes and
 * operators wrap one distance function in another. Canvas::Fill walks the box, turns distance into
 * coverage, asks a Paint for the colour at that point and blends it in through Put; ToImage
 * converts the result to 8 bits. Positions are pixels with y growing downward. The buffer holds
 * colour already multiplied by alpha, a rule that Put, Composite and PixelAt all depend on.
 */
#include "app/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace art {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

Box UnionBox(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box IntersectBox(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Stops must be in ascending t. Values before the first or past the last stop take that stop's
// colour. With stops at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way between them.
// Two stops at the same t make a hard edge.
Color Sample(const std::vector<GradientStop>& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().t) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t > stops[i].t) continue;
        const float span = stops[i].t - stops[i - 1].t;
        const float f = span > 0.0f ? (t - stops[i - 1].t) / span : 1.0f;
        return Mix(stops[i - 1].color, stops[i].color, f);
    }
    return stops.back().color;
}

}  // namespace

Color Hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Lighten(Color c, float amount) { return Mix(c, {1.0f, 1.0f, 1.0f, c.a}, amount); }

Color Darken(Color c, float amount) {
    // Squaring deepens saturation as it darkens, so shadows stay colourful instead of going grey.
    const Color deep{c.r * c.r * 0.55f, c.g * c.g * 0.55f, c.b * c.b * 0.55f, c.a};
    return Mix(c, deep, amount);
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

Shape Circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
            {cx - r, cy - r, cx + r, cy + r}};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // Quilez's gradient-scaled approximation: exact on the boundary, which is all anti-aliasing needs.
    return {[=](float x, float y) {
                const float px = (x - cx) / rx, py = (y - cy) / ry;
                const float k0 = std::hypot(px, py);
                const float k1 = std::hypot(px / rx, py / ry);
                // At the centre both lengths are zero and the quotient below is undefined, so the
                // depth to the nearer edge is returned instead.
                if (k1 <= 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape RoundRect(float x, float y, float w, float h, float radius) {
    const float hx = w * 0.5f, hy = h * 0.5f, cx = x + hx, cy = y + hy;
    // Caps the radius at half the shorter side: a 40 x 20 box asked for radius 50 gets 10 and
    // becomes a pill.
    radius = std::min({radius, hx, hy});
    return {[=](float px, float py) {
                const float qx = std::abs(px - cx) - hx + radius;
                const float qy = std::abs(py - cy) - hy + radius;
                return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                       radius;
            },
            {x, y, x + w, y + h}};
}

Shape Ring(float cx, float cy, float r, float thickness) {
    const float half = thickness * 0.5f;
    return {[=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - half; },
            {cx - r - half, cy - r - half, cx + r + half, cy + r + half}};
}

Shape Segment(float x0, float y0, float x1, float y1, float thickness) {
    const float half = thickness * 0.5f;
    const float ex = x1 - x0, ey = y1 - y0;
    // The floor keeps a zero-length segment from dividing by zero; it then comes out as a disc as
    // wide as the thickness.
    const float len2 = std::max(ex * ex + ey * ey, 1e-6f);
    return {[=](float x, float y) {
                const float wx = x - x0, wy = y - y0;
                // Clamping the projection to the two ends is what gives the segment its round
                // caps.
                const float t = Clamp01((wx * ex + wy * ey) / len2);
                return std::hypot(wx - ex * t, wy - ey * t) - half;
            },
            Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}.Grown(half)};
}

// fromRad must not exceed toRad. Angles run from +x towards +y, which is clockwise on screen.
Shape Arc(float cx, float cy, float r, float fromRad, float toRad, float thickness) {
    const float half = thickness * 0.5f;
    const float sweep = toRad - fromRad;
    const Vec2 a{cx + r * std::cos(fromRad), cy + r * std::sin(fromRad)};
    const Vec2 b{cx + r * std::cos(toRad), cy + r * std::sin(toRad)};
    // Tight bounds from points along the arc (a chord never bulges past r by more than 1.5%).
    Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    for (int i = 1; i < 16; ++i) {
        const float t = fromRad + sweep * i / 16.0f;
        const float x = cx + r * std::cos(t), y = cy + r * std::sin(t);
        box = UnionBox(box, {x, y, x, y});
    }
    return {[=](float x, float y) {
                float rel = std::atan2(y - cy, x - cx) - fromRad;
                // Wraps the angle, measured from fromRad, into one positive turn, so arcs crossing
                // the atan2 seam work. For an arc from 3 to 4 rad, a point at 3.5 rad comes out of
                // atan2 as -2.78; rel is -5.78, wraps to 0.5 and lies within the sweep of 1.
                rel -= kTwoPi * std::floor(rel / kTwoPi);
                if (rel <= sweep) return std::abs(std::hypot(x - cx, y - cy) - r) - half;
                // Past either end the distance to the nearer endpoint counts, which rounds the
                // caps.
                return std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y)) - half;
            },
            box.Grown(half + r * 0.015f)};
}

// Quadratic Bezier from a to b, with c as the control point that pulls the curve towards it: the
// middle, t = 0.5, is 0.25a + 0.5c + 0.25b.
Shape Curve(Vec2 a, Vec2 c, Vec2 b, float thickness) {
    // Short chords follow the curve closely enough at sprite sizes and keep the distance exact.
    constexpr int kSteps = 12;
    std::vector<Shape> parts;
    Vec2 prev = a;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps, u = 1.0f - t;
        const Vec2 p{u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                     u * u * a.y + 2 * u * t * c.y + t * t * b.y};
        parts.push_back(Segment(prev.x, prev.y, p.x, p.y, thickness));
        prev = p;
    }
    return Union(std::move(parts));
}

// The distance function reads v[0] first, so points must not be empty. They sit behind a shared
// pointer, so copying the Shape does not copy them.
Shape Polygon(std::vector<Vec2> points) {
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : points) box = UnionBox(box, {p.x, p.y, p.x, p.y});
    auto pts = std::make_shared<const std::vector<Vec2>>(std::move(points));
    return {[pts](float x, float y) {
                // Exact polygon distance with a crossing-number sign (Quilez).
                const std::vector<Vec2>& v = *pts;
                const size_t n = v.size();
                float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
                float sign = 1.0f;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    const float wx = x - v[i].x, wy = y - v[i].y;
                    const float t = Clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-12f));
                    const float bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    // An edge flips the sign only when it crosses the row through y on one side of
                    // the point, and an odd number of flips means inside. The half-open test on y
                    // counts a crossing at a vertex shared by two edges once, not twice.
                    const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(d);
            },
            box};
}

Shape Star(float cx, float cy, float outerR, float innerR, int points, float rotationRad) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outerR : innerR;
        // Taking off a quarter turn puts the first tip straight up at rotation 0; even steps are
        // tips and odd ones are notches.
        const float a =
            rotationRad - std::numbers::pi_v<float> * 0.5f + i * std::numbers::pi_v<float> / points;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}

Shape Heart(float cx, float cy, float size) {
    return {[=](float x, float y) {
                // Quilez's exact heart: tip at the origin, lobes up to y = 1.1 in its own units.
                const float px = std::abs(x - cx) / size;
                // Flips y, since canvas rows grow downward: the tip (py = 0) falls at cy + 0.55 *
                // size and the lobe tops (py = 1.1) at cy - 0.55 * size.
                const float py = (cy - y) / size + 0.55f;
                float d;
                if (py + px > 1.0f) {
                    d = std::hypot(px - 0.25f, py - 0.75f) - std::sqrt(2.0f) / 4.0f;
                } else {
                    const float m = 0.5f * std::max(px + py, 0.0f);
                    const float d1 = px * px + (py - 1.0f) * (py - 1.0f);
                    const float d2 = (px - m) * (px - m) + (py - m) * (py - m);
                    d = std::sqrt(std::min(d1, d2)) * (px - py > 0.0f ? 1.0f : -1.0f);
                }
                return d * size;
            },
            {cx - 0.61f * size, cy - 0.56f * size, cx + 0.61f * size, cy + 0.56f * size}};
}

// Trades memory for speed: distances are computed once per pixel centre and looked up afterwards,
// which pays off for a costly shape that is filled or wrapped repeatedly. marginPx should cover
// the reach of later soft edges or growth, because points outside the grid fall back to the exact,
// slower function.
Shape Bake(Shape s, float marginPx) {
    const Box box = s.bounds.Grown(marginPx);
    const int x0 = static_cast<int>(std::floor(box.x0)), y0 = static_cast<int>(std::floor(box.y0));
    const int w = static_cast<int>(std::ceil(box.x1)) - x0 + 1,
              h = static_cast<int>(std::ceil(box.y1)) - y0 + 1;
    auto grid = std::make_shared<std::vector<float>>(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            (*grid)[static_cast<size_t>(y) * w + x] = s.distance(x0 + x + 0.5f, y0 + y + 0.5f);
    }
    return {[grid, x0, y0, w, h, exact = std::move(s.distance)](float x, float y) {
                // At an unshifted pixel centre gx and gy are whole numbers, so the stored value
                // comes back unblended. Elsewhere, as after Rotate or Scale, the four neighbours
                // are mixed.
                const float gx = x - 0.5f - x0, gy = y - 0.5f - y0;
                const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
                if (ix < 0 || iy < 0 || ix + 1 >= w || iy + 1 >= h) return exact(x, y);
                const float fx = gx - ix, fy = gy - iy;
                const float* row = &(*grid)[static_cast<size_t>(iy) * w + ix];
                const float top = row[0] + (row[1] - row[0]) * fx;
                const float bottom = row[w] + (row[w + 1] - row[w]) * fx;
                return top + (bottom - top) * fy;
            },
            s.bounds};
}

Shape Union(Shape a, Shape b) {
    const Box box = UnionBox(a.bounds, b.bounds);
    return {[da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
                return std::min(da(x, y), db(x, y));
            },
            box};
}

Shape Union(std::vector<Shape> parts) {
    // No parts gives a distance far from everything, so Fill paints nothing.
    if (parts.empty()) return {[](float, float) { return 1e9f; }, {}};
    Shape result = std::move(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) result = Union(std::move(result), std::move(parts[i]));
    return result;
}

Shape Intersect(Shape a, Shape b) {
    const Box box = IntersectBox(a.bounds, b.bounds);
    return {[da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
                return std::max(da(x, y), db(x, y));
            },
            box};
}

Shape Subtract(Shape a, Shape cut) {
    const Box box = a.bounds;
    return {[da = std::move(a.distance), dc = std::move(cut.distance)](float x, float y) {
                // Negating the cut's distance turns its inside into outside. The box stays that of
                // a, because cutting never adds area.
                return std::max(da(x, y), -dc(x, y));
            },
            box};
}

Shape Grow(Shape s, float px) {
    const Box box = s.bounds.Grown(std::max(px, 0.0f));
    return {[d = std::move(s.distance), px](float x, float y) { return d(x, y) - px; }, box};
}

Shape Outline(Shape s, float width) {
    const Box box = s.bounds.Grown(width * 0.5f);
    return {[d = std::move(s.distance), half = width * 0.5f](float x, float y) {
                // The absolute value makes the old edge the centre line, so a width of 4 covers 2
                // px on each side of it.
                return std::abs(d(x, y)) - half;
            },
            box};
}

Shape Translate(Shape s, float dx, float dy) {
    const Box box{s.bounds.x0 + dx, s.bounds.y0 + dy, s.bounds.x1 + dx, s.bounds.y1 + dy};
    return {[d = std::move(s.distance), dx, dy](float x, float y) { return d(x - dx, y - dy); }, box};
}

Shape Rotate(Shape s, float cx, float cy, float rad) {
    const float c = std::cos(rad), sn = std::sin(rad);
    // The rotated bounds: rotate the four corners of the old box.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2 p : {Vec2{s.bounds.x0, s.bounds.y0}, Vec2{s.bounds.x1, s.bounds.y0},
                         Vec2{s.bounds.x0, s.bounds.y1}, Vec2{s.bounds.x1, s.bounds.y1}}) {
        const float x = cx + (p.x - cx) * c - (p.y - cy) * sn;
        const float y = cy + (p.x - cx) * sn + (p.y - cy) * c;
        box = UnionBox(box, {x, y, x, y});
    }
    return {[d = std::move(s.distance), cx, cy, c, sn](float x, float y) {
                const float rx = x - cx, ry = y - cy;
                // Turns the query point back by the angle, the inverse of the corner rotation
                // above. A positive rad therefore turns the shape clockwise on screen.
                return d(cx + rx * c + ry * sn, cy - rx * sn + ry * c);
            },
            box};
}

Shape Scale(Shape s, float cx, float cy, float factor) {
    const Box box{cx + (s.bounds.x0 - cx) * factor, cy + (s.bounds.y0 - cy) * factor,
                  cx + (s.bounds.x1 - cx) * factor, cy + (s.bounds.y1 - cy) * factor};
    return {[d = std::move(s.distance), cx, cy, factor](float x, float y) {
                // The lookup point shrinks by factor and the distance is multiplied back, so it
                // stays in pixels. Without that, a factor of 4 would smear a one-pixel edge over
                // four pixels. factor must be above zero.
                return d(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor;
            },
            box};
}

Paint Solid(Color c) {
    return [c](float, float) { return c; };
}

Paint LinearGradient(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    return [=, stops = std::move(stops)](float x, float y) {
        // Projects the point onto the line: from (0, 0) to (0, 100), a point at y = 25 gives t =
        // 0.25 whatever its x. Beyond the ends Sample holds the end colours.
        return Sample(stops, ((x - from.x) * dx + (y - from.y) * dy) / len2);
    };
}

Paint RadialGradient(Vec2 centre, float rx, float ry, std::vector<GradientStop> stops) {
    return [=, stops = std::move(stops)](float x, float y) {
        return Sample(stops, std::hypot((x - centre.x) / rx, (y - centre.y) / ry));
    };
}

Paint ConicGradient(Vec2 centre, float startRad, std::vector<GradientStop> stops) {
    return [=, stops = std::move(stops)](float x, float y) {
        float t = (std::atan2(y - centre.y, x - centre.x) - startRad) / kTwoPi;
        // Wraps t into one turn that begins at startRad and runs clockwise on screen. The first
        // and last stops meet there, so different colours show a seam.
        t -= std::floor(t);
        return Sample(stops, t);
    };
}

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, height) {}

// A canvas may hold just the rows from rowBegin up to rowEnd of the full picture, while drawing
// calls keep using full-picture coordinates. The same drawing code can thus fill separate bands.
// The clamps keep the band inside the picture and its height from going negative.
Canvas::Canvas(int width, int height, int rowBegin, int rowEnd)
    : width_(width),
      height_(height),
      rowBegin_(std::clamp(rowBegin, 0, height)),
      rowEnd_(std::clamp(rowEnd, rowBegin_, height)),
      rgba_(static_cast<size_t>(width) * (rowEnd_ - rowBegin_) * 4, 0.0f) {}

// r, g and b must arrive already multiplied by a, and the pixel must lie within the rows this
// canvas holds; neither is checked here.
void Canvas::Put(int x, int y, float r, float g, float b, float a, Blend blend) {
    float* p = &rgba_[(static_cast<size_t>(y - rowBegin_) * width_ + x) * 4];
    switch (blend) {
        case Blend::Over:
            p[0] = r + p[0] * (1.0f - a);
            p[1] = g + p[1] * (1.0f - a);
            p[2] = b + p[2] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
            return;
        case Blend::Atop:
            // Scaling by the alpha already there confines the paint to covered pixels, and p[3]
            // itself is left alone so the outline keeps its shape.
            p[0] = r * p[3] + p[0] * (1.0f - a);
            p[1] = g * p[3] + p[1] * (1.0f - a);
            p[2] = b * p[3] + p[2] * (1.0f - a);
            return;
        case Blend::Erase:
            for (int i = 0; i < 4; ++i) p[i] *= 1.0f - a;
            return;
        case Blend::Add:
            p[3] = std::min(1.0f, p[3] + a);
            // Colour is capped at the new alpha; a larger value would break the premultiplied rule
            // and give PixelAt channels above 1.
            p[0] = std::min(p[3], p[0] + r);
            p[1] = std::min(p[3], p[1] + g);
            p[2] = std::min(p[3], p[2] + b);
            return;
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, Blend blend, float softnessPx) {
    const float soft = std::max(softnessPx, 1e-3f);
    // A soft edge reaches half its softness past the shape, so the box grows by that plus a pixel
    // of slack; otherwise glows would be cut off square.
    const Box box = shape.bounds.Grown(soft * 0.5f + 1.0f);
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
    const int y0 = std::max(rowBegin_, static_cast<int>(std::floor(box.y0)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1)));
    const int y1 = std::min(rowEnd_, static_cast<int>(std::ceil(box.y1)));
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f;
            // The edge itself gets half coverage: with soft = 1, distances of -0.5, 0 and 0.5 give
            // 1, 0.5 and 0.
            const float ramp = 0.5f - shape.distance(px, py) / soft;
            if (ramp <= 0.0f) continue;
            // A linear ramp over one pixel is the exact box-filter coverage of a straight edge;
            // wider ramps are eased so glows fade without a visible rim.
            const float coverage = soft <= 1.0f ? Clamp01(ramp) : SmoothStep(ramp);
            const Color c = paint(px, py);
            const float a = Clamp01(c.a * coverage * opacity);
            if (a <= 0.0f) continue;
            Put(x, y, c.r * a, c.g * a, c.b * a, a, blend);
        }
    }
}

void Canvas::Fill(const Shape& shape, Color color, float opacity, Blend blend, float softnessPx) {
    Fill(shape, Solid(color), opacity, blend, softnessPx);
}

void Canvas::Composite(const Canvas& layer, float opacity, Blend blend) {
    // The layer must match in size and in rows, since both buffers are read with the same index; a
    // mismatched one is skipped without notice.
    if (layer.width_ != width_ || layer.height_ != height_ || layer.rowBegin_ != rowBegin_ ||
        layer.rowEnd_ != rowEnd_)
        return;
    for (int y = rowBegin_; y < rowEnd_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float* p = &layer.rgba_[(static_cast<size_t>(y - rowBegin_) * width_ + x) * 4];
            if (p[3] <= 0.0f) continue;
            Put(x, y, p[0] * opacity, p[1] * opacity, p[2] * opacity, p[3] * opacity, blend);
        }
    }
}

Color Canvas::PixelAt(int x, int y) const {
    const float* p = &rgba_[(static_cast<size_t>(y - rowBegin_) * width_ + x) * 4];
    if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

platform::Image Canvas::ToImage() const {
    // A band becomes an image of its own height, with rowBegin at image row 0.
    platform::Image image(width_, rowEnd_ - rowBegin_);
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128.
    auto to8 = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    for (int y = rowBegin_; y < rowEnd_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Color c = PixelAt(x, y);
            image.At(x, y - rowBegin_) = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
        }
    }
    return image;
}

void PaintSparkle(Canvas& c, float x, float y, float size, Color color, float opacity) {
    // A wide, soft glow goes down first and the sharp four-pointed star after it; both use Add, so
    // the overlap brightens.
    c.Fill(Circle(x, y, size * 0.9f), color, 0.35f * opacity, Blend::Add, size * 1.3f);
    c.Fill(Star(x, y, size, size * 0.17f, 4, 0.0f), color, opacity, Blend::Add);
}

}  // namespace art
