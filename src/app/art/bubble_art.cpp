/*
 * Paints the board's bubbles, bombs, highlight ring and pop frames as canvases, built from
 * distance shapes filled back to front. A colour index is looked up in a table for a body tone and
 * a figure, and nearly all sizes are fractions of a radius R, so one set of painters serves
 * several scales. Order matters: Atop fills tint only pixels that already have coverage, so a body
 * must be laid down before its shading, and the speculars come after the figure to read as glass
 * above it. No state is kept between calls; random variation comes from fixed seeds, so successive
 * frames of a pop agree with one another.
 */
#include "app/art/bubble_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "app/art/rng.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBodyRadius = 61.5f;  // leaves room for the anti-aliased edge inside 128 px

enum class FigureKind { Heart, Star, Leaf, Drop, Moon, Flower };

// One row per colour index. The body tone is packed as 0xRRGGBB for Hex, and shading, tints and
// droplets are derived from it, so changing it recolours the pop frames too.
struct BubbleStyle {
    std::uint32_t body;
    FigureKind figure;
};

// Chosen so every pair also stays apart under simulated protanopia, deuteranopia and tritanopia (a deep
// red against a mint green, a light blue against a deep violet), and each colour keeps its own figure.
constexpr BubbleStyle kStyles[kBubbleColorCount] = {
    {0xD81B2A, FigureKind::Heart}, {0xFFD02E, FigureKind::Star}, {0x4ADFA8, FigureKind::Leaf},
    {0x3E8EF5, FigureKind::Drop},  {0x6B2FCF, FigureKind::Moon}, {0xE9589B, FigureKind::Flower},
};

// Clamps the index before the lookup: -1 gives row 0 and 9 gives row 5, so a bad index still draws
// a bubble instead of reading past the table. The pop painters also use the raw index for seeds
// and spin direction, and that use is not clamped.
const BubbleStyle& StyleOf(int colorIndex) {
    return kStyles[std::clamp(colorIndex, 0, kBubbleColorCount - 1)];
}

// Cubic ease that covers most of the way early: t = 0.5 already gives 1 - 0.125 = 0.875. It makes
// a burst start fast and settle.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }

// Holds on early frames and drops late, so a growing effect still ends nearly invisible.
float FadeOut(float t) { return (1.0f - t * t) * (1.0f - t * t); }

// Both shapes share one coordinate frame, so a transform applied to the body has to be applied to
// the detail as well or the two drift apart.
struct Figure {
    Shape body;
    std::optional<Shape> detail;  // drawn in the bubble tone on top of the body (veins, flower heart)
};

// Smaller y is up here, so the tip sits above the round bottom. With s = 1 the radius is 0.66 and
// the tip lies 1.34 from the circle's centre.
Shape Teardrop(float cx, float cy, float s) {
    const float r = 0.66f * s;
    const Vec2 centre{cx, cy + 0.32f * s};
    const Vec2 tip{cx, cy - 1.02f * s};
    const float dist = centre.y - tip.y;
    // Tangent points from the tip to the round bottom, so the two parts join without a kink.
    const float along = r * r / dist;
    // In the right triangle of tip, centre and tangent point, r / dist is the sine of the half
    // angle at the tip. For s = 1 the points lie about 0.325 above the centre and 0.574 to either
    // side.
    const float across = r * std::sqrt(1.0f - (r / dist) * (r / dist));
    // The circle is made 0.04 s too small so that Grow restores it to r; the same Grow rounds off
    // the sharp tip.
    return Grow(
        Union(Circle(centre.x, centre.y, r - 0.04f * s),
              Polygon({tip, {centre.x + across, centre.y - along}, {centre.x - across, centre.y - along}})),
        0.04f * s);
}

// Builds a figure around (cx, cy), where s is roughly its half height. The small y offsets move
// single figures within that space, and the colours are left to PaintFigure.
Figure MakeFigure(FigureKind kind, float cx, float cy, float s) {
    switch (kind) {
        case FigureKind::Heart:
            return {Grow(Heart(cx, cy + 0.04f * s, 1.62f * s), 0.08f * s), std::nullopt};
        case FigureKind::Star:
            return {Grow(Star(cx, cy + 0.08f * s, 1.0f * s, 0.47f * s, 5, 0.0f), 0.1f * s), std::nullopt};
        case FigureKind::Leaf: {
            const float rot = kPi * 0.22f;
            // The overlap of two wide circles is a pointed oval: half width 1.16 - 0.62 = 0.54 s,
            // half height sqrt(1.16² - 0.62²), about 0.98 s.
            Shape lens =
                Intersect(Circle(cx - 0.62f * s, cy, 1.16f * s), Circle(cx + 0.62f * s, cy, 1.16f * s));
            Shape stem = Segment(cx, cy + 0.8f * s, cx - 0.06f * s, cy + 1.08f * s, 0.16f * s);
            Shape veins = Union({Segment(cx, cy + 0.9f * s, cx, cy - 0.62f * s, 0.1f * s),
                                 Segment(cx, cy + 0.12f * s, cx + 0.3f * s, cy - 0.2f * s, 0.08f * s),
                                 Segment(cx, cy + 0.42f * s, cx - 0.3f * s, cy + 0.1f * s, 0.08f * s)});
            // Leaf and veins turn by the same angle about the same pivot, which keeps the veins on
            // the midline. With y pointing down, a positive angle leans the tip to the right.
            return {Rotate(Union(std::move(lens), std::move(stem)), cx, cy, rot),
                    Rotate(std::move(veins), cx, cy, rot)};
        }
        case FigureKind::Drop:
            // Angles grow clockwise on screen, so 0.62 pi to 0.98 pi places the shine along the
            // lower left of the round part.
            return {Teardrop(cx, cy, s),
                    Arc(cx, cy + 0.32f * s, 0.42f * s, kPi * 0.62f, kPi * 0.98f, 0.11f * s)};
        case FigureKind::Moon: {
            // The cut circle is shifted right and up, leaving a crescent that opens to the upper
            // right, where the twinkle fits. The twinkle is joined after the rotation and so stays
            // upright.
            Shape crescent = Subtract(Circle(cx - 0.1f * s, cy, 0.96f * s),
                                      Circle(cx + 0.38f * s, cy - 0.3f * s, 0.8f * s));
            Shape twinkle =
                Grow(Star(cx + 0.62f * s, cy - 0.52f * s, 0.3f * s, 0.09f * s, 4, 0.0f), 0.02f * s);
            return {Union(Rotate(Grow(std::move(crescent), 0.02f * s), cx, cy, -0.25f), std::move(twinkle)),
                    std::nullopt};
        }
        case FigureKind::Flower: {
            std::vector<Shape> petals;
            for (int i = 0; i < 5; ++i) {
                // The first petal points straight up and the others follow at steps of 72 degrees.
                const float a = -kPi * 0.5f + i * 2.0f * kPi / 5.0f;
                petals.push_back(
                    Circle(cx + 0.56f * s * std::cos(a), cy + 0.56f * s * std::sin(a), 0.44f * s));
            }
            // The petals begin 0.56 - 0.44 = 0.12 s from the middle; without this disc the body
            // would have a small hole there.
            petals.push_back(Circle(cx, cy, 0.55f * s));
            return {Union(std::move(petals)), Circle(cx, cy, 0.27f * s)};
        }
    }
    // Reached only by a value outside the enum, since the six cases return; a plain disc is drawn
    // then.
    return {Circle(cx, cy, s), std::nullopt};
}

// Fits a figure to a body of radius R: half the radius in size and slightly below centre. For R =
// 61.5, s is 30.75 and the shift about 1.8 px.
Figure FigureOf(int colorIndex, float cx, float cy, float R) {
    return MakeFigure(StyleOf(colorIndex).figure, cx, cy + 0.03f * R, 0.5f * R);
}

// Paints the figure embossed on a body: a soft tinted shadow, then a white-to-tint face.
void PaintFigure(Canvas& c, const Figure& f, Color tone, float cy, float R) {
    // The shadow goes down first, a little lower than the body and soft, so that its lower edge
    // shows from under the face painted next.
    c.Fill(Translate(f.body, 0.0f, 0.05f * R), Darken(tone, 0.55f), 0.5f, Blend::Over, 0.1f * R);
    // Both gradient ends have x = 0, so the colour varies with y alone. The caller passes the cy
    // and R the figure was placed with, otherwise the tint slides off the shape.
    c.Fill(f.body,
           LinearGradient(
               {0, cy - 0.5f * R}, {0, cy + 0.55f * R},
               {{0.0f, Hex(0xFFFFFF)}, {0.6f, Hex(0xFFFDF8)}, {1.0f, Mix(Hex(0xFFFFFF), tone, 0.22f)}}));
    if (f.detail) c.Fill(*f.detail, Mix(tone, Hex(0xFFFFFF), 0.15f), 0.9f);
}

// The glassy sphere: shaded base, bounce light, rim, then (after any figure) the speculars.
void PaintBodyBase(Canvas& c, const Paint& base, Color tone, float cx, float cy, float R) {
    // This fill creates the coverage that the Atop fills below are confined to. The shading
    // ellipse, for example, reaches 0.62 + 0.55 = 1.17 R below the centre and is cut at the
    // sphere's edge.
    c.Fill(Circle(cx, cy, R), base);
    c.Fill(Ellipse(cx + 0.1f * R, cy + 0.62f * R, 0.95f * R, 0.55f * R), Darken(tone, 0.6f), 0.28f,
           Blend::Atop, 0.6f * R);
    // Subtracting a slightly larger circle shifted up and left leaves a crescent at the lower
    // right, about 0.16 R at its widest, which reads as light bounced from below.
    c.Fill(Subtract(Circle(cx, cy, 0.9f * R), Circle(cx - 0.08f * R, cy - 0.16f * R, 0.92f * R)),
           Lighten(tone, 0.55f), 0.55f, Blend::Atop, 0.1f * R);
    // The rim is measured in pixels, not in R: it runs from R - 2.5 to R + 0.1 and so hugs the
    // inside of the edge.
    c.Fill(Ring(cx, cy, R - 1.2f, 2.6f), Darken(tone, 0.7f), 0.55f, Blend::Atop);
}

// Adds the reflections that sit on the surface, so call it after the body and any figure. The
// opacity factor dims the three marks together, as the darker bomb needs.
void PaintSpeculars(Canvas& c, float cx, float cy, float R, float opacity = 1.0f) {
    const Vec2 hl{cx - 0.34f * R, cy - 0.46f * R};
    // The tilt of -0.62 rad sets the long axis almost at right angles to the line from the centre
    // to the highlight, so the spot follows the curve of the sphere.
    c.Fill(Rotate(Ellipse(hl.x, hl.y, 0.4f * R, 0.21f * R), hl.x, hl.y, -0.62f),
           LinearGradient({hl.x - 0.1f * R, hl.y - 0.22f * R}, {hl.x + 0.12f * R, hl.y + 0.24f * R},
                          {{0.0f, Hex(0xFFFFFF, 0.95f)}, {1.0f, Hex(0xFFFFFF, 0.1f)}}),
           opacity, Blend::Over, 0.05f * R);
    c.Fill(Circle(cx - 0.7f * R, cy - 0.06f * R, 0.07f * R), Hex(0xFFFFFF), 0.75f * opacity, Blend::Over,
           0.03f * R);
    // A faint arc from 9 to about 76 degrees, at the lower right and thus opposite the main
    // highlight; Atop keeps its blur inside the body.
    c.Fill(Arc(cx, cy, 0.86f * R, kPi * 0.05f, kPi * 0.42f, 0.06f * R), Hex(0xFFFFFF), 0.35f * opacity,
           Blend::Atop, 0.05f * R);
}

// The light centre sits about 0.47 R up and left, so the farthest rim point is about 1.47 R away.
// A gradient radius of 1.45 R therefore reaches its darkest stop right at the lower right edge.
Paint BodyPaint(Color tone, float cx, float cy, float R) {
    return RadialGradient({cx - 0.3f * R, cy - 0.36f * R}, 1.45f * R, 1.45f * R,
                          {{0.0f, Lighten(tone, 0.5f)},
                           {0.3f, Lighten(tone, 0.14f)},
                           {0.62f, tone},
                           {1.0f, Darken(tone, 0.5f)}});
}

// Stacks the bubble's layers in their required order. The figure can be left out because a pop
// shows the bursting body and the flying figure as separate pictures.
void PaintBubble(Canvas& c, int colorIndex, float cx, float cy, float R, bool withFigure) {
    const Color tone = Hex(StyleOf(colorIndex).body);
    PaintBodyBase(c, BodyPaint(tone, cx, cy, R), tone, cx, cy, R);
    if (withFigure) PaintFigure(c, FigureOf(colorIndex, cx, cy, R), tone, cy, R);
    PaintSpeculars(c, cx, cy, R);
}

// Pre-rendered droplet directions so every colour bursts the same lively way.
struct Droplet {
    // The angle is in radians, speed multiplies the eased part of the travel, and size multiplies
    // the base radius.
    float angle, speed, size;
};

std::vector<Droplet> Droplets(std::uint64_t seed, int count) {
    Rng rng(seed);
    std::vector<Droplet> d;
    for (int i = 0; i < count; ++i) {
        // Each droplet stays within 0.3 of a slot of its own direction, so neighbours cannot swap
        // places: with 12 of them, at least 0.4 × 30 = 12 degrees remain between two. The braced
        // list is evaluated left to right, which fixes the order of the random draws.
        d.push_back({(i + rng.Range(-0.3f, 0.3f)) * 2.0f * kPi / count, rng.Range(0.75f, 1.15f),
                     rng.Range(0.7f, 1.2f)});
    }
    return d;
}

}  // namespace

void PaintBubbleAt(Canvas& c, int colorIndex, float cx, float cy, float radius) {
    PaintBubble(c, colorIndex, cx, cy, radius, true);
}

Color BubbleColor(int colorIndex) { return Hex(StyleOf(colorIndex).body); }

Canvas DrawBubble(int colorIndex) {
    Canvas c(kBubblePx, kBubblePx);
    PaintBubble(c, colorIndex, kBubblePx * 0.5f, kBubblePx * 0.5f, kBodyRadius, true);
    return c;
}

// Frame 0 is the swollen bubble and later frames are the burst, computed from t alone without
// reference to an earlier picture. At frame 6, t would be 1 and fade 0, leaving an empty canvas.
Canvas DrawBubblePop(int colorIndex, int frame) {
    const Color tone = BubbleColor(colorIndex);
    const float cx = kPopPx * 0.5f, cy = kPopPx * 0.5f, R = kBodyRadius;
    Canvas c(kPopPx, kPopPx);
    if (frame <= 0) {
        // The moment before bursting: the skin swells and flashes.
        PaintBubble(c, colorIndex, cx, cy, R * 1.06f, false);
        c.Fill(Circle(cx, cy, R * 1.06f), Hex(0xFFFFFF), 0.35f, Blend::Atop, 0.4f * R);
        return c;
    }
    const float t = static_cast<float>(frame) / kPopFrameCount;  // 1/6 .. 5/6
    // Motion is eased while fading starts slowly: at frame 3, t = 0.5, grow is 0.875 and fade
    // still about 0.67.
    const float grow = EaseOut(t);
    const float fade = 1.0f - std::pow(t, 1.6f);

    if (frame == 1) {
        // A flash of the inside of the bubble as it opens.
        c.Fill(Circle(cx, cy, R * 0.95f), Lighten(tone, 0.7f), 0.6f, Blend::Over, 0.7f * R);
    }
    // The skin tears into arcs that race outwards and thin away.
    const int arcs = 7;
    // Radius and thickness are balanced to stay inside the 96 px half canvas: at frame 5 the ring
    // radius is about 86 px and the thickness about 5 px, so the outer edge lies near 88 px.
    const float ringR = R * (0.9f + 0.5f * grow);
    const float thick = R * (0.24f * (1.0f - t) + 0.04f);
    // The share of each slice that is left open, from about 0.28 at frame 1 to 0.62 at frame 5, so
    // the arcs shorten as they fly.
    const float gap = 0.2f + 0.5f * t;
    for (int i = 0; i < arcs; ++i) {
        const float a0 = (i + 0.25f * t) * 2.0f * kPi / arcs;
        const float a1 = a0 + (1.0f - gap) * 2.0f * kPi / arcs;
        c.Fill(Arc(cx, cy, ringR, a0, a1, thick),
               RadialGradient({cx, cy}, ringR + thick, ringR + thick,
                              {{0.0f, Lighten(tone, 0.6f)}, {0.88f, Lighten(tone, 0.15f)}, {1.0f, tone}}),
               fade);
        // A thin white gleam, 0.06 rad shorter at both ends. The shortest arc, at frame 5, still
        // spans about 0.34 rad, so the trimmed one keeps a positive sweep, which Arc needs.
        c.Fill(Arc(cx, cy, ringR - thick * 0.12f, a0 + 0.06f, a1 - 0.06f, thick * 0.28f), Hex(0xFFFFFF),
               0.75f * fade);
    }

    // Droplets fly out past the torn skin, shrinking as they go.
    for (const Droplet& d : Droplets(0xB0B1E5ull + colorIndex * 977, 12)) {
        const float dist = R * (0.8f + 0.62f * grow * d.speed);
        const float r = R * 0.13f * d.size * (1.0f - 0.5f * t);
        const float x = cx + dist * std::cos(d.angle), y = cy + dist * std::sin(d.angle);
        c.Fill(Circle(x, y, r),
               RadialGradient({x - 0.35f * r, y - 0.35f * r}, 1.5f * r, 1.5f * r,
                              {{0.0f, Lighten(tone, 0.6f)}, {0.5f, tone}, {1.0f, Darken(tone, 0.35f)}}),
               fade);
        c.Fill(Circle(x - 0.35f * r, y - 0.35f * r, 0.32f * r), Hex(0xFFFFFF), 0.85f * fade);
    }
    // Reseeded in the same way on each call. The two draws per sparkle must not depend on the
    // frame, or sparkles would jump between frames.
    Rng rng(0x5EA1ull + colorIndex);
    for (int i = 0; i < 5; ++i) {
        const float a = (i + rng.Range(0.2f, 0.8f)) * 2.0f * kPi / 5.0f;
        const float dist = R * (0.45f + 0.8f * grow * rng.Range(0.75f, 1.0f));
        PaintSparkle(c, cx + dist * std::cos(a), cy + dist * std::sin(a), R * 0.18f * (1.0f - 0.45f * t),
                     Lighten(tone, 0.75f), fade);
    }
    return c;
}

// Draws the figure growing, turning, rising and fading in a canvas of the same size as the body
// burst, so the two can be laid over one another.
Canvas DrawFigurePop(int colorIndex, int frame) {
    const Color tone = BubbleColor(colorIndex);
    const float R = kBodyRadius, mid = kPopPx * 0.5f;
    const float t = static_cast<float>(frame) / kPopFrameCount;  // 0 .. 5/6
    const float scale = 1.0f + 0.7f * EaseOut(t);
    // Even colours turn clockwise and odd ones the other way. The square makes the turn start
    // slowly; frame 5 reaches 0.6 × 0.694, about 0.42 rad.
    const float spin = (colorIndex % 2 == 0 ? 1.0f : -1.0f) * 0.6f * t * t;
    const float lift = -0.12f * R * t;
    const float opacity = FadeOut(t);
    // Transforming the vector shapes keeps the glyph crisp at every size.
    const auto place = [&](Shape s) {
        // Scale and turn happen about the canvas centre first and the lift comes last; lifting
        // earlier would enlarge the offset and swing it sideways.
        return Translate(Rotate(Scale(std::move(s), mid, mid, scale), mid, mid, spin), 0.0f, lift);
    };
    Figure f = FigureOf(colorIndex, mid, mid, R);
    f.body = place(std::move(f.body));
    if (f.detail) f.detail = place(std::move(*f.detail));

    // The glyph is painted at full strength on its own layer and faded once at the end. Fading the
    // halo, shadow and face one by one would let them show through each other.
    Canvas glyph(kPopPx, kPopPx);
    glyph.Fill(Grow(f.body, 0.05f * R * scale), Darken(tone, 0.3f), 0.7f, Blend::Over, 0.12f * R * scale);
    // Centre and radius follow the lift and scale of the placed shape, so the gradient and shadow
    // still fit it.
    PaintFigure(glyph, f, tone, mid + lift, R * scale);
    // A white flash that weakens with t; Atop confines it to the glyph and its halo.
    if (frame > 0) {
        glyph.Fill(Circle(mid, mid + lift, R * 0.5f * scale), Hex(0xFFFFFF), 0.25f * (1.0f - t), Blend::Atop,
                   0.5f * R);
    }
    Canvas c(kPopPx, kPopPx);
    c.Composite(glyph, opacity);
    return c;
}

// The picture is 160 px wide with the bubble's centre at its middle. Layers go from wash to glow
// to crisp ring, so the blur does not veil the sharp line.
Canvas DrawBubbleHighlight() {
    const float mid = kHighlightPx * 0.5f, R = kBodyRadius + 1.0f;
    Canvas c(kHighlightPx, kHighlightPx);
    const Color gold = Hex(0xFFD54A);
    // A soft wash over the bubble itself: the selection reads as lit, not only outlined.
    c.Fill(Circle(mid, mid, R - 2.0f), Hex(0xFFF8E0), 0.28f, Blend::Over, 10.0f);
    // The glow ring covers 59 to 72 px from the centre and its softness adds 7 more, so it ends at
    // 79, just inside the 80 px half width.
    c.Fill(Ring(mid, mid, R + 3.0f, 13.0f), gold, 1.0f, Blend::Over, 14.0f);
    // The first and last stops are the same white, so no seam appears where the sweep closes at
    // the upper left.
    c.Fill(Ring(mid, mid, R, 7.0f), ConicGradient({mid, mid}, -kPi * 0.75f,
                                                  {{0.0f, Hex(0xFFFFFF)},
                                                   {0.25f, Hex(0xFFE27A)},
                                                   {0.5f, Hex(0xFFFFFF)},
                                                   {0.75f, Hex(0xFFE27A)},
                                                   {1.0f, Hex(0xFFFFFF)}}));
    c.Fill(Ring(mid, mid, R - 3.5f, 3.0f), Hex(0xFFF6CC), 0.35f, Blend::Over, 5.0f);
    PaintSparkle(c, mid - R * 0.72f, mid - R * 0.7f, 13.0f, Hex(0xFFFFFF), 1.0f);
    PaintSparkle(c, mid + R * 0.8f, mid + R * 0.6f, 9.0f, Hex(0xFFFFFF), 0.9f);
    return c;
}

namespace {

// Follows the layer order of the bubble body with fixed dark metal colours and a blue bounce
// light, and reuses the speculars at reduced strength.
void PaintBombBody(Canvas& c, float cx, float cy, float R) {
    const Color tone = Hex(0x2B3148);
    c.Fill(Circle(cx, cy, R),
           RadialGradient(
               {cx - 0.32f * R, cy - 0.36f * R}, 1.5f * R, 1.5f * R,
               {{0.0f, Hex(0x7D88A8)}, {0.28f, Hex(0x485170)}, {0.62f, tone}, {1.0f, Hex(0x0E1018)}}));
    c.Fill(Subtract(Circle(cx, cy, 0.92f * R), Circle(cx - 0.1f * R, cy - 0.16f * R, 0.92f * R)),
           Hex(0x6F8DE0), 0.55f, Blend::Atop, 0.12f * R);
    c.Fill(Ring(cx, cy, R - 1.2f, 2.6f), Hex(0x07080C), 0.6f, Blend::Atop);
    PaintSpeculars(c, cx, cy, R, 0.85f);
}

void PaintFuse(Canvas& c, float cx, float cy, float R) {
    // Cap on the upper right of the body, tilted along the radius.
    const float capA = -kPi * 0.25f;
    const float capX = cx + 0.84f * R * std::cos(capA), capY = cy + 0.84f * R * std::sin(capA);
    // The turn of capA plus a quarter circle is 45 degrees, which points the upright cap's top
    // away from the bomb's centre.
    Shape cap = Rotate(RoundRect(capX - 0.3f * R, capY - 0.2f * R, 0.6f * R, 0.4f * R, 0.08f * R), capX, capY,
                       capA + kPi * 0.5f);
    c.Fill(Translate(cap, 1.5f, 2.5f), Hex(0x000000), 0.35f, Blend::Over, 4.0f);
    c.Fill(cap, LinearGradient({capX - 0.25f * R, capY - 0.25f * R}, {capX + 0.25f * R, capY + 0.25f * R},
                               {{0.0f, Hex(0xFFF0B0)}, {0.35f, Hex(0xF2BE45)}, {1.0f, Hex(0x9A6410)}}));
    c.Fill(Outline(cap, 1.6f), Hex(0x5A3A08), 0.6f);

    // The fuse: a rope curling up and right, with twisted stripes.
    const Vec2 root{capX + 0.12f * R, capY - 0.12f * R};
    const Vec2 bend{capX + 0.16f * R, capY - 0.66f * R};
    const Vec2 end{capX + 0.46f * R, capY - 0.5f * R};
    Shape rope = Curve(root, bend, end, 0.15f * R);
    // The widened dark rope goes down first, so 1.4 px of it remains visible as an outline on both
    // sides.
    c.Fill(Grow(rope, 1.4f), Hex(0x4A3018));
    c.Fill(rope, LinearGradient({root.x - 5, root.y}, {root.x + 5, root.y - 5},
                                {{0.0f, Hex(0xF3DDB5)}, {1.0f, Hex(0xC99A62)}}));
    for (int i = 1; i < 6; ++i) {
        // Dividing by 6.5 keeps the stripes at 0.15 to 0.77 of the rope, clear of the cap and the
        // spark. The position uses the same quadratic formula as Curve, so the stripes lie on the
        // rope.
        const float t = i / 6.5f, u = 1.0f - t;
        const float x = u * u * root.x + 2 * u * t * bend.x + t * t * end.x;
        const float y = u * u * root.y + 2 * u * t * bend.y + t * t * end.y;
        c.Fill(Segment(x - 0.06f * R, y - 0.02f * R, x + 0.02f * R, y + 0.06f * R, 0.04f * R), Hex(0x8A5E30),
               0.85f, Blend::Atop);
    }
    const float sx = end.x, sy = end.y;
    // The additive glow comes before the stars so that their points stay crisp; the two stars are
    // turned differently to make the spark look irregular.
    c.Fill(Circle(sx, sy, 0.34f * R), Hex(0xFF8A1E), 0.8f, Blend::Add, 0.4f * R);
    c.Fill(Star(sx, sy, 0.36f * R, 0.1f * R, 8, 0.2f), Hex(0xFFD54A), 1.0f, Blend::Over);
    c.Fill(Star(sx, sy, 0.22f * R, 0.07f * R, 8, 0.6f), Hex(0xFFFFFF), 1.0f);
    c.Fill(Circle(sx, sy, 0.09f * R), Hex(0xFFFFFF));
}

}  // namespace

Canvas DrawBomb() {
    Canvas c(kBubblePx, kBubblePx);
    // The body is smaller than a bubble and moved down and left, spanning x 10 to 104 and y 28 to
    // 122, which leaves the upper right corner for the fuse and spark.
    const float R = 47.0f, cx = 57.0f, cy = 75.0f;
    c.Fill(Ellipse(cx + 3.0f, cy + R - 2.0f, R * 0.75f, 5.0f), Hex(0x000000), 0.3f, Blend::Over, 6.0f);
    PaintBombBody(c, cx, cy, R);
    PaintFuse(c, cx, cy, R);
    return c;
}

Canvas DrawBombPop(int frame) {
    const float mid = kPopPx * 0.5f, R = kBodyRadius;
    Canvas c(kPopPx, kPopPx);
    if (frame <= 0) {
        // Ignition: a white-hot star bursts out of the bomb.
        c.Fill(Circle(mid, mid, R * 0.9f), Hex(0xFFB23A), 0.8f, Blend::Over, R * 0.8f);
        c.Fill(Grow(Star(mid, mid, R * 0.95f, R * 0.45f, 12, 0.1f), 3.0f), Hex(0xFFD54A));
        // With 12 points about 0.52 rad apart, the extra turn of 0.25 rad puts these points nearly
        // midway between those of the outer star.
        c.Fill(Grow(Star(mid, mid, R * 0.7f, R * 0.38f, 12, 0.35f), 2.0f), Hex(0xFFF3B0));
        c.Fill(Circle(mid, mid, R * 0.42f), Hex(0xFFFFFF), 1.0f, Blend::Over, R * 0.2f);
        return c;
    }
    const float t = static_cast<float>(frame) / kPopFrameCount;
    const float grow = EaseOut(t);
    const float fade = FadeOut(t);
    const float heat = std::pow(1.0f - t, 1.5f);
    // Puffs and sparks share this generator. The blocks that depend on the frame take no draws
    // from it; a draw added there would shift the later values and make pieces jump between
    // frames.
    Rng rng(0xB00Bull);
    // Puffs overlap, so they are drawn solid on a layer that then fades as a whole.
    Canvas layer(kPopPx, kPopPx);

    // The shock ring lasts for frames 1 to 3 and thins from about 8.3 px to 5 px while it spreads.
    if (frame <= 3) {
        const float ringR = R * (0.8f + 0.75f * grow);
        layer.Fill(Ring(mid, mid, ringR, 10.0f * (1.0f - t)), Hex(0xFFF1C0), 0.7f * (1.0f - t), Blend::Over,
                   8.0f);
    }
    // A cluster of puffs: white-hot while young, cooling through orange into grey smoke.
    const float glow = 1.0f - t;  // colour cools more slowly than the light fades
    const Color hot = Mix(Hex(0xD7B9A0), Hex(0xFFE27A), glow);
    const Color cool = Mix(Hex(0x6E6A82), Hex(0xF0601A), glow);
    for (int i = 0; i < 11; ++i) {
        const float a = (i + rng.Range(-0.3f, 0.3f)) * 2.0f * kPi / 11.0f;
        const float dist = R * (0.25f + 0.6f * grow) * rng.Range(0.7f, 1.1f);
        const float r = R * (0.34f + 0.2f * grow) * rng.Range(0.8f, 1.15f);
        const float x = mid + dist * std::cos(a), y = mid + dist * std::sin(a) - 0.12f * R * t;
        layer.Fill(Circle(x, y, r),
                   RadialGradient({mid + (x - mid) * 0.4f, mid + (y - mid) * 0.4f}, r * 1.6f, r * 1.6f,
                                  {{0.0f, hot}, {0.55f, Mix(hot, cool, 0.5f)}, {1.0f, cool}}),
                   1.0f, Blend::Over, 1.5f + 4.0f * t);
    }
    // Drawn over the puffs to fill the middle as they move apart.
    const float coreR = R * (0.42f + 0.25f * grow);
    layer.Fill(
        Circle(mid, mid - 0.12f * R * t, coreR),
        RadialGradient({mid, mid}, coreR * 1.3f, coreR * 1.3f, {{0.0f, Lighten(hot, 0.5f)}, {1.0f, hot}}),
        1.0f, Blend::Over, 2.0f + 4.0f * t);
    if (frame <= 2) layer.Fill(Circle(mid, mid, coreR), Hex(0xFFF6C8), 0.9f * heat, Blend::Add, R * 0.5f);

    // Sparks streak out along rays.
    for (int i = 0; i < 12; ++i) {
        const float a = (i + rng.Range(-0.35f, 0.35f)) * 2.0f * kPi / 12.0f;
        // The streaks shorten while they travel: at frame 5 they are under 3 px long and end near
        // 92 px, inside the 96 px half canvas.
        const float d0 = R * (0.7f + 0.75f * grow), d1 = d0 + R * 0.28f * (1.0f - t);
        layer.Fill(Segment(mid + d0 * std::cos(a), mid + d0 * std::sin(a), mid + d1 * std::cos(a),
                           mid + d1 * std::sin(a), 4.5f * (1.0f - 0.6f * t)),
                   Hex(0xFFD54A));
    }
    c.Composite(layer, fade);
    return c;
}

Canvas DrawStarBubble() {
    Canvas c(kBubblePx, kBubblePx);
    const float mid = kBubblePx * 0.5f, R = kBodyRadius;
    // An iridescent soap-film body, so it reads as rare next to the six solid colours.
    const Paint film = ConicGradient({mid, mid}, -kPi * 0.5f,
                                     {{0.0f, Hex(0xFF7EB6)},
                                      {0.17f, Hex(0xFFC86B)},
                                      {0.34f, Hex(0xF9F871)},
                                      {0.5f, Hex(0x7CF0B0)},
                                      {0.67f, Hex(0x6FC8FF)},
                                      {0.84f, Hex(0xB58CFF)},
                                      {1.0f, Hex(0xFF7EB6)}});
    const Color tone = Hex(0x8E7CF0);
    // The film replaces the usual radial body paint, and the violet tone is used for shading
    // alone.
    PaintBodyBase(c, film, tone, mid, mid, R);
    // A conic sweep has no light side, so this overlay restores the roundness: milky white at the
    // upper left, dark violet towards the lower right.
    c.Fill(Circle(mid, mid, R),
           RadialGradient(
               {mid - 0.3f * R, mid - 0.35f * R}, 1.3f * R, 1.3f * R,
               {{0.0f, Hex(0xFFFFFF, 0.7f)}, {0.55f, Hex(0xFFFFFF, 0.15f)}, {1.0f, Hex(0x3A2A80, 0.35f)}}),
           1.0f, Blend::Atop);
    Shape star = Grow(Star(mid, mid + 0.04f * R, 0.6f * R, 0.28f * R, 5, 0.0f), 0.05f * R);
    // Glow, drop shadow, face, outline and inner gleam are stacked in that order around one star
    // shape; the glow is the widest and would hide the others if it came later.
    c.Fill(Grow(star, 0.12f * R), Hex(0xFFF2A0), 0.8f, Blend::Over, 0.25f * R);
    c.Fill(Translate(star, 0.0f, 0.04f * R), Hex(0x9A5A00), 0.5f, Blend::Over, 0.06f * R);
    c.Fill(star, LinearGradient({0, mid - 0.6f * R}, {0, mid + 0.55f * R},
                                {{0.0f, Hex(0xFFF9D0)}, {0.45f, Hex(0xFFD23F)}, {1.0f, Hex(0xF29A12)}}));
    c.Fill(Outline(star, 2.0f), Hex(0xC46F00), 0.7f);
    c.Fill(Grow(Star(mid - 0.03f * R, mid - 0.04f * R, 0.3f * R, 0.13f * R, 5, 0.0f), 0.03f * R),
           Hex(0xFFFFFF), 0.45f);
    PaintSpeculars(c, mid, mid, R);
    PaintSparkle(c, mid + 0.5f * R, mid - 0.52f * R, 0.2f * R, Hex(0xFFFFFF), 0.9f);
    return c;
}

}  // namespace art
