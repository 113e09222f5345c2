/*
 * Paints the round avatars and the rank badges from simple shapes on a square canvas. An avatar
 * starts with a backdrop disc, gets its animal's parts clipped to that disc, and ends with a frame
 * over the edge. A badge stacks laurel, metal shield, enamel field and emblem, with colours taken
 * from its rank's row in kMetals. In both, order is depth: what is filled later covers what came
 * before.
 */
#include "app/art/avatar_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The horizontal centre, 128 on a 256-pixel canvas. Many heights below are plain pixel numbers for
// that size, so changing kAvatarPx alone would shift the faces off their layout.
constexpr float kMid = kAvatarPx * 0.5f;
const Color kInk = Hex(0x2E2433);

// Soft round shading lit from the upper left, shared by every head and ear.
Paint Shaded(Color base, float cx, float cy, float r) {
    // The light's centre moves with the radius. For a head at (128, 150) with r = 90 it lies at
    // (96.5, 109.5) and the gradient reaches 135 pixels, with the pure base colour at 45 percent
    // of the way.
    return RadialGradient({cx - 0.35f * r, cy - 0.45f * r}, 1.5f * r, 1.5f * r,
                          {{0.0f, Lighten(base, 0.35f)}, {0.45f, base}, {1.0f, Darken(base, 0.3f)}});
}

void PaintEye(Canvas& c, float x, float y, float rx, float ry) {
    c.Fill(Ellipse(x, y, rx, ry),
           RadialGradient({x, y + 0.4f * ry}, rx * 1.3f, ry * 1.3f, {{0.0f, Hex(0x4A3A55)}, {1.0f, kInk}}));
    // The large glint sits up and to the right, the small one down and to the left. Both scale
    // with the eye, so rx = 12 gives a large glint of radius 5.04.
    c.Fill(Circle(x + 0.28f * rx, y - 0.36f * ry, 0.42f * rx), Hex(0xFFFFFF));
    c.Fill(Circle(x - 0.32f * rx, y + 0.34f * ry, 0.2f * rx), Hex(0xFFFFFF), 0.85f);
}

void PaintCheeks(Canvas& c, float y, float spread, float r) {
    // The sides -1 and 1 mirror a part about kMid; the animals below use the same loop for ears,
    // eyes and whiskers.
    for (const float side : {-1.0f, 1.0f}) {
        c.Fill(Ellipse(kMid + side * spread, y, r, r * 0.62f), Hex(0xFF7F9E), 0.55f, Blend::Over, r * 0.7f);
    }
}

// The little "w" mouth most cute characters share.
void PaintMouth(Canvas& c, float x, float y, float w, float thickness, Color color = kInk) {
    // With y growing downwards, these angles trace the lower half of each circle. The two cups are
    // centred w to either side of x; for w = 8 each inner end stops about 0.1 pixels short of x,
    // and the stroke's thickness closes the gap.
    c.Fill(Arc(x - w, y, w, 0.05f * kPi, 0.95f * kPi, thickness), color);
    c.Fill(Arc(x + w, y, w, 0.05f * kPi, 0.95f * kPi, thickness), color);
}

// Has to run before any other part: Atop paints only where the canvas is already covered, so
// without the disc the face would not show.
void PaintBackdrop(Canvas& c, Color top, Color bottom) {
    const float r = kMid - 3.0f;
    c.Fill(Circle(kMid, kMid, r),
           LinearGradient({0, kMid - r}, {0, kMid + r}, {{0.0f, top}, {1.0f, bottom}}));
    // A soft halo behind the head, so the face pops from the disc.
    c.Fill(Circle(kMid - 20.0f, kMid - 30.0f, 80.0f), Hex(0xFFFFFF), 0.22f, Blend::Atop, 90.0f);
}

// Runs last, so that the white band hides the edge where ears and heads were cut off. With r = 125
// the band covers about 116.5 to 125.5, with a soft shadow just inside it and a thin grey line on
// its rim.
void PaintFrame(Canvas& c) {
    const float r = kMid - 3.0f;
    c.Fill(Ring(kMid, kMid, r - 10.0f, 6.0f), Hex(0x000000), 0.12f, Blend::Atop, 8.0f);
    c.Fill(Ring(kMid, kMid, r - 4.0f, 9.0f),
           LinearGradient({0, kMid - r}, {0, kMid + r}, {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xE4E9F2)}}));
    c.Fill(Ring(kMid, kMid, r - 0.5f, 2.0f), Hex(0x9AA5B8), 0.8f);
}

// Every part of the face is clipped to the disc (Atop), so big ears never leave the round frame.
void PaintPart(Canvas& c, const Shape& s, const Paint& p, float opacity = 1.0f) {
    c.Fill(s, p, opacity, Blend::Atop);
}

void PaintHeadShadow(Canvas& c, const Shape& head) {
    // Called after the ears and before the head, so the shadow falls on the ears and the head then
    // covers all but its lower rim and soft edge.
    c.Fill(Translate(head, 0.0f, 8.0f), Hex(0x000000), 0.18f, Blend::Atop, 18.0f);
}

void PaintCat(Canvas& c) {
    const Color fur = Hex(0xF6A04D), stripe = Hex(0xD9742A), cream = Hex(0xFFE9CF);
    PaintBackdrop(c, Hex(0x8EE6DA), Hex(0x2FAFC0));
    for (const float side : {-1.0f, 1.0f}) {
        // Growing the triangle by 9 rounds its corners as well as enlarging it; the inner ear does
        // the same with 5.
        Shape ear = Grow(
            Polygon(
                {{kMid + side * 80.0f, 122.0f}, {kMid + side * 64.0f, 46.0f}, {kMid + side * 18.0f, 92.0f}}),
            9.0f);
        Shape inner = Grow(
            Polygon(
                {{kMid + side * 68.0f, 108.0f}, {kMid + side * 62.0f, 64.0f}, {kMid + side * 34.0f, 92.0f}}),
            5.0f);
        PaintPart(c, ear, Shaded(fur, kMid + side * 60.0f, 80.0f, 40.0f));
        PaintPart(c, inner, Solid(Hex(0xFFB3C1)));
    }
    Shape head = Ellipse(kMid, 150.0f, 90.0f, 76.0f);
    PaintHeadShadow(c, head);
    PaintPart(c, head, Shaded(fur, kMid, 150.0f, 90.0f));
    for (const float dx : {-18.0f, 0.0f, 18.0f}) {
        // The stripes lean together towards the brow: the outer ones start 19.8 from the middle
        // and end 12.6 from it. They also stop at 94.8, while the middle one reaches 102.
        PaintPart(c, Segment(kMid + dx * 1.1f, 80.0f, kMid + dx * 0.7f, 102.0f - std::abs(dx) * 0.4f, 8.0f),
                  Solid(stripe));
    }
    for (const float side : {-1.0f, 1.0f}) {
        PaintPart(c, Segment(kMid + side * 86.0f, 140.0f, kMid + side * 66.0f, 144.0f, 7.0f), Solid(stripe));
        PaintPart(c, Segment(kMid + side * 88.0f, 158.0f, kMid + side * 70.0f, 158.0f, 7.0f), Solid(stripe));
    }
    // Two ellipses 40 apart overlap into one muzzle with a lobe on each side.
    PaintPart(c,
              Union(Ellipse(kMid - 20.0f, 180.0f, 28.0f, 21.0f), Ellipse(kMid + 20.0f, 180.0f, 28.0f, 21.0f)),
              Solid(cream));
    PaintCheeks(c, 168.0f, 56.0f, 14.0f);
    PaintEye(c, kMid - 36.0f, 142.0f, 12.0f, 15.0f);
    PaintEye(c, kMid + 36.0f, 142.0f, 12.0f, 15.0f);
    PaintPart(c, Grow(Polygon({{kMid - 9.0f, 164.0f}, {kMid + 9.0f, 164.0f}, {kMid, 173.0f}}), 2.5f),
              Solid(Hex(0xF2708E)));
    PaintMouth(c, kMid, 176.0f, 8.0f, 3.5f);
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            const float y = 170.0f + i * 9.0f;
            // The outer ends fan out: the top whisker runs from 170 up to 162, the middle one
            // stays level at 179, and the lowest drops from 188 to 196.
            PaintPart(c, Segment(kMid + side * 48.0f, y, kMid + side * 96.0f, y - 8.0f + i * 8.0f, 2.2f),
                      Solid(WithAlpha(kInk, 0.55f)));
        }
    }
}

void PaintBear(Canvas& c) {
    const Color fur = Hex(0xB87A4B), muzzle = Hex(0xF3D6B3);
    PaintBackdrop(c, Hex(0xFFEB99), Hex(0xFFB845));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = kMid + side * 66.0f;
        // The ears come first, so the head covers their lower parts and they seem to grow from
        // behind it.
        PaintPart(c, Circle(x, 82.0f, 32.0f), Shaded(fur, x, 82.0f, 32.0f));
        PaintPart(c, Circle(x, 84.0f, 18.0f), Solid(Hex(0xE3A676)));
    }
    Shape head = Ellipse(kMid, 150.0f, 92.0f, 82.0f);
    PaintHeadShadow(c, head);
    PaintPart(c, head, Shaded(fur, kMid, 150.0f, 92.0f));
    PaintPart(c, Ellipse(kMid, 178.0f, 44.0f, 33.0f), Shaded(muzzle, kMid, 178.0f, 44.0f));
    PaintCheeks(c, 172.0f, 62.0f, 14.0f);
    PaintEye(c, kMid - 36.0f, 136.0f, 11.0f, 13.0f);
    PaintEye(c, kMid + 36.0f, 136.0f, 11.0f, 13.0f);
    PaintPart(c, Ellipse(kMid, 164.0f, 15.0f, 10.5f), Shaded(kInk, kMid, 164.0f, 15.0f));
    PaintPart(c, Ellipse(kMid - 4.0f, 160.0f, 5.0f, 2.6f), Solid(Hex(0xFFFFFF, 0.8f)));
    // Joins nose and mouth: the line starts at 172, still inside the nose, which ends at 174.5,
    // and stops at 182, where the mouth's arcs are centred.
    PaintPart(c, Segment(kMid, 172.0f, kMid, 182.0f, 3.5f), Solid(kInk));
    PaintMouth(c, kMid, 182.0f, 9.0f, 3.5f);
}

void PaintPanda(Canvas& c) {
    const Color white = Hex(0xFBFBFD), black = Hex(0x2C2C38);
    PaintBackdrop(c, Hex(0xA8F0C4), Hex(0x3DB884));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = kMid + side * 68.0f;
        PaintPart(c, Circle(x, 80.0f, 30.0f), Shaded(black, x, 80.0f, 30.0f));
    }
    Shape head = Ellipse(kMid, 150.0f, 92.0f, 80.0f);
    PaintHeadShadow(c, head);
    // Uses its own stops instead of Shaded, so the near-white fur fades to a pale grey rather than
    // to a base colour darkened by 0.3.
    PaintPart(c, head,
              RadialGradient({kMid - 30.0f, 110.0f}, 140.0f, 130.0f,
                             {{0.0f, white}, {0.6f, Hex(0xEEF1F6)}, {1.0f, Hex(0xC9D0DC)}}));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = kMid + side * 38.0f;
        // The angle changes sign with the side, which tilts the two patches as mirror images.
        PaintPart(c, Rotate(Ellipse(x, 144.0f, 22.0f, 29.0f), x, 144.0f, side * -0.55f),
                  Shaded(black, x, 144.0f, 26.0f));
        PaintPart(c, Circle(x + side * 2.0f, 140.0f, 10.0f), Solid(Hex(0xFFFFFF)));
        PaintPart(c, Circle(x + side * 3.0f, 141.0f, 6.5f), Solid(kInk));
        // The last + 2 is not multiplied by side, so both glints fall to the right of their
        // pupils, as if from one light.
        PaintPart(c, Circle(x + side * 3.0f + 2.0f, 138.0f, 2.4f), Solid(Hex(0xFFFFFF)));
    }
    PaintCheeks(c, 172.0f, 60.0f, 13.0f);
    PaintPart(c, Grow(Polygon({{kMid - 10.0f, 166.0f}, {kMid + 10.0f, 166.0f}, {kMid, 175.0f}}), 3.0f),
              Solid(black));
    PaintMouth(c, kMid, 180.0f, 8.0f, 3.5f, black);
}

void PaintBunny(Canvas& c) {
    const Color fur = Hex(0xF6F1FF), inner = Hex(0xFFA8C5);
    PaintBackdrop(c, Hex(0xFFC4DC), Hex(0xFF7AAD));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = kMid + side * 36.0f;
        const float tilt = side * 0.2f;
        // The outer and inner ear turn about the same point near the base, (x, 110), although
        // their centres differ. With separate pivots the pink would drift off the ear.
        PaintPart(c, Rotate(Ellipse(x, 64.0f, 22.0f, 56.0f), x, 110.0f, tilt), Shaded(fur, x, 64.0f, 40.0f));
        PaintPart(c, Rotate(Ellipse(x, 68.0f, 11.0f, 40.0f), x, 110.0f, tilt), Solid(inner));
    }
    Shape head = Ellipse(kMid, 162.0f, 86.0f, 72.0f);
    PaintHeadShadow(c, head);
    PaintPart(c, head,
              RadialGradient({kMid - 30.0f, 128.0f}, 130.0f, 120.0f,
                             {{0.0f, Hex(0xFFFFFF)}, {0.55f, fur}, {1.0f, Hex(0xD6CBEE)}}));
    PaintCheeks(c, 178.0f, 54.0f, 15.0f);
    PaintEye(c, kMid - 34.0f, 152.0f, 11.0f, 14.0f);
    PaintEye(c, kMid + 34.0f, 152.0f, 11.0f, 14.0f);
    PaintPart(c, Grow(Ellipse(kMid, 174.0f, 7.0f, 4.5f), 1.0f), Solid(Hex(0xF2708E)));
    PaintPart(c, Segment(kMid, 178.0f, kMid, 184.0f, 3.0f), Solid(kInk));
    // The teeth go in before the mouth, whose arcs reach down to 192 and so cross the top of the
    // teeth at 188.
    PaintPart(c, RoundRect(kMid - 8.0f, 188.0f, 16.0f, 12.0f, 3.0f), Solid(Hex(0xFFFFFF)));
    PaintPart(c, Outline(RoundRect(kMid - 8.0f, 188.0f, 16.0f, 12.0f, 3.0f), 2.0f), Solid(Hex(0xC7B9DD)));
    PaintPart(c, Segment(kMid, 189.0f, kMid, 199.0f, 1.6f), Solid(Hex(0xC7B9DD)));
    PaintMouth(c, kMid, 184.0f, 8.0f, 3.2f);
}

void PaintFrog(Canvas& c) {
    const Color skin = Hex(0x7BD657), belly = Hex(0xD9F7A8);
    PaintBackdrop(c, Hex(0xA9DEFF), Hex(0x4C9BEA));
    // One union of the face and both eye bumps lets the shadow and the shading run across them
    // without seams.
    Shape head = Union({Ellipse(kMid, 164.0f, 98.0f, 70.0f), Circle(kMid - 46.0f, 102.0f, 36.0f),
                        Circle(kMid + 46.0f, 102.0f, 36.0f)});
    PaintHeadShadow(c, head);
    PaintPart(c, head, Shaded(skin, kMid, 150.0f, 98.0f));
    PaintPart(c, Ellipse(kMid, 196.0f, 62.0f, 30.0f), Solid(WithAlpha(belly, 0.7f)));
    for (const float side : {-1.0f, 1.0f}) {
        const float x = kMid + side * 46.0f;
        PaintPart(
            c, Circle(x, 100.0f, 25.0f),
            RadialGradient({x - 8.0f, 92.0f}, 34.0f, 34.0f, {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xDDE6EA)}}));
        PaintPart(c, Circle(x + side * 3.0f, 104.0f, 14.0f), Solid(kInk));
        PaintPart(c, Circle(x + side * 3.0f + 5.0f, 98.0f, 5.0f), Solid(Hex(0xFFFFFF)));
        PaintPart(c, Circle(x + side * 3.0f - 4.0f, 110.0f, 2.2f), Solid(Hex(0xFFFFFF, 0.8f)));
        // Nostrils, not part of the eye; they share the loop because they mirror the same way.
        PaintPart(c, Circle(kMid + side * 10.0f, 150.0f, 3.2f), Solid(Hex(0x3E8A2C)));
    }
    PaintCheeks(c, 168.0f, 62.0f, 15.0f);
    PaintPart(c, Arc(kMid, 146.0f, 44.0f, 0.18f * kPi, 0.82f * kPi, 6.0f), Solid(Hex(0x2F6A24)));
    // The circle of radius 41 is the inner edge of the smile, which has radius 44 and thickness 6.
    // Clipping the tongue to it cuts the ellipse off at 187 instead of letting it hang to 201.
    PaintPart(c, Intersect(Circle(kMid, 146.0f, 41.0f), Ellipse(kMid, 190.0f, 18.0f, 11.0f)),
              Solid(Hex(0xFF7F9E)));
}

// ---- rank badges ----

struct Metal {
    // Plain 0xRRGGBB numbers, turned into colours by Hex where they are used; the enamel pair
    // colours the field inside the metal rim.
    std::uint32_t light, mid, dark, enamel, enamelDeep;
};

// Indexed by rank, so the row order is the rank order. A higher kRankCount without a new row would
// leave that rank with zeros, which is black.
constexpr Metal kMetals[kRankCount] = {
    {0xFFD3A1, 0xCD8449, 0x7A3F1A, 0x9C3F22, 0x4E1A0C},  // bronze
    {0xFFFFFF, 0xC9D3DE, 0x6E7B8D, 0x3F74DB, 0x1B3583},  // silver
    {0xFFF6B8, 0xF5C230, 0xA26C08, 0xE23A52, 0x861125},  // gold
    {0xF2FFFF, 0x86E6FF, 0x2B78D0, 0x8B5CFF, 0x35179E},  // diamond
};

Shape ShieldOutline() {
    // Flat top with a gentle dip, straight flanks, then two curves meeting in a point.
    std::vector<Vec2> pts;
    const float left = 52.0f, right = 204.0f, top = 44.0f, flank = 124.0f, tip = 226.0f;
    // Adds a quadratic curve from a to b, pulled towards c. It starts at step 1 because a is
    // already in the list. On the top edge the control point lies 16 lower, so the middle dips by
    // half of that, from 44 to 52.
    auto quad = [&pts](Vec2 a, Vec2 c, Vec2 b, int steps) {
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps, u = 1.0f - t;
            pts.push_back(
                {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
        }
    };
    pts.push_back({left, top});
    quad({left, top}, {kMid, top + 16.0f}, {right, top}, 10);
    pts.push_back({right, flank});
    quad({right, flank}, {right, 196.0f}, {kMid, tip}, 12);
    // Ends at the left flank's lower corner; the polygon's closing edge back to the first point
    // forms the straight left side.
    quad({kMid, tip}, {left, 196.0f}, {left, flank}, 12);
    return Polygon(std::move(pts));
}

// The shield is filled many times (shadow, rim, field, sheen), so its distance is computed once.
Shape ShieldShape(float inset) {
    // Never destroyed: a background worker may still be drawing while the program ends.
    static const Shape& outline = *new Shape(Bake(ShieldOutline(), 24.0f));
    // A positive inset shrinks the shield, so 17 gives the enamel field and 0 the full outline.
    // All insets share the one baked shape.
    return Grow(outline, -inset);
}

Paint MetalPaint(const Metal& m, float y0, float y1) {
    // Bands of light and dark across a diagonal read as polished metal.
    return LinearGradient({kMid - 60.0f, y0}, {kMid + 60.0f, y1},
                          {{0.0f, Hex(m.light)},
                           {0.3f, Hex(m.mid)},
                           {0.5f, Hex(m.light)},
                           {0.75f, Hex(m.mid)},
                           {1.0f, Hex(m.dark)}});
}

void PaintLaurel(Canvas& c, const Metal& m) {
    // Two branches hug the shield's flanks; leaves sit along each branch, tilted outwards.
    const Vec2 centre{kMid, 122.0f};
    const float r = 100.0f;
    for (const float side : {-1.0f, 1.0f}) {
        // Angles run clockwise on screen, so the right branch spans the lower right and the left
        // one is its mirror image, each angle being pi minus its partner.
        const float from = side < 0 ? kPi * 0.62f : kPi * 0.05f, to = side < 0 ? kPi * 0.95f : kPi * 0.38f;
        c.Fill(Arc(centre.x, centre.y, r, from, to, 4.0f), Hex(m.dark));
        for (int i = 0; i < 5; ++i) {
            const float u = (i + 0.5f) / 5.0f;
            // Counts from the top of the branch down on both sides. For i = 0, u is 0.1, giving
            // 0.083 pi on the right and 0.917 pi on the left, so the leaves pair up.
            const float a = side < 0 ? to - u * (to - from) : from + u * (to - from);
            const float px = centre.x + r * std::cos(a), py = centre.y + r * std::sin(a);
            // The tangent pointing up the branch, turned outwards.
            const float dir = a + (side < 0 ? kPi * 0.5f : -kPi * 0.5f) + side * 0.55f;
            // The leaf's centre lies 11 pixels from the branch along its direction, and the leaf
            // is about 10.4 long each way, so its inner tip nearly touches the branch.
            const float x = px + 11.0f * std::cos(dir), y = py + 11.0f * std::sin(dir);
            // Two circles of radius 12, set 12 apart, overlap in an upright lens 12 wide. Its long
            // axis points along pi / 2, hence the subtraction when turning it to dir.
            Shape leaf = Rotate(Intersect(Circle(x - 6.0f, y, 12.0f), Circle(x + 6.0f, y, 12.0f)), x, y,
                                dir - kPi * 0.5f);
            c.Fill(Translate(leaf, 0.0f, 2.0f), Hex(m.dark), 0.8f);
            c.Fill(leaf, LinearGradient({x - 8, y - 10}, {x + 8, y + 10},
                                        {{0.0f, Hex(m.light)}, {1.0f, Hex(m.mid)}}));
        }
    }
}

void PaintCrown(Canvas& c) {
    // Fixed canvas coordinates, mirrored about 128 (94 and 162, 90 and 166), that set the crown
    // over the shield's top edge at 44.
    Shape crown = Grow(Polygon({{94.0f, 58.0f},
                                {90.0f, 24.0f},
                                {111.0f, 40.0f},
                                {kMid, 14.0f},
                                {145.0f, 40.0f},
                                {166.0f, 24.0f},
                                {162.0f, 58.0f}}),
                       3.0f);
    c.Fill(Translate(crown, 0.0f, 4.0f), Hex(0x000000), 0.3f, Blend::Over, 5.0f);
    c.Fill(crown, LinearGradient({0, 14}, {0, 60},
                                 {{0.0f, Hex(0xFFF6B8)}, {0.6f, Hex(0xF5C230)}, {1.0f, Hex(0xB47A0C)}}));
    c.Fill(Outline(crown, 2.0f), Hex(0x8A5A06), 0.8f);
    c.Fill(RoundRect(94.0f, 50.0f, 68.0f, 10.0f, 4.0f), Hex(0xD99A14));
    for (const Vec2 p : {Vec2{92.0f, 25.0f}, Vec2{kMid, 16.0f}, Vec2{164.0f, 25.0f}}) {
        c.Fill(Circle(p.x, p.y, 5.5f), Hex(0xFF5C8A));
        c.Fill(Circle(p.x - 1.5f, p.y - 1.5f, 2.0f), Hex(0xFFFFFF), 0.9f);
    }
}

void PaintGem(Canvas& c, float cx, float cy, float s) {
    // All corners scale with s. At s = 50 the gem is 92 wide and reaches from 16 above its centre
    // to 46 below.
    const Vec2 tl{cx - 0.62f * s, cy - 0.32f * s}, tr{cx + 0.62f * s, cy - 0.32f * s};
    const Vec2 l{cx - 0.92f * s, cy - 0.02f * s}, r{cx + 0.92f * s, cy - 0.02f * s},
        bottom{cx, cy + 0.92f * s};
    const Vec2 t1{cx - 0.22f * s, cy - 0.32f * s}, t2{cx + 0.22f * s, cy - 0.32f * s};
    const Vec2 m1{cx - 0.36f * s, cy - 0.02f * s}, m2{cx + 0.36f * s, cy - 0.02f * s};
    Shape gem = Polygon({tl, tr, r, bottom, l});
    c.Fill(Grow(gem, 5.0f), Hex(0xFFFFFF), 0.5f, Blend::Over, 14.0f);
    c.Fill(Translate(gem, 0.0f, 3.0f), Hex(0x15306E), 0.6f, Blend::Over, 3.0f);
    // The six facets below tile this shape exactly. The solid fill under them keeps the badge's
    // enamel from showing through where their edges meet.
    c.Fill(gem, Solid(Hex(0x5FD3FF)));
    // Facets: each a flat tint, as a cut stone catches light plane by plane.
    c.Fill(Polygon({tl, t1, m1, l}), Hex(0xB5F0FF));
    c.Fill(Polygon({t1, t2, m2, m1}), Hex(0xE6FBFF));
    c.Fill(Polygon({t2, tr, r, m2}), Hex(0x8EE4FF));
    c.Fill(Polygon({l, m1, bottom}), Hex(0x3FB4F0));
    c.Fill(Polygon({m1, m2, bottom}), Hex(0x7ADCFF));
    c.Fill(Polygon({m2, r, bottom}), Hex(0x2690DA));
    c.Fill(Outline(gem, 2.5f), Hex(0x1B5FA8), 0.8f);
    PaintSparkle(c, cx - 0.4f * s, cy - 0.36f * s, 0.34f * s, Hex(0xFFFFFF), 1.0f);
}

}  // namespace

Canvas DrawAvatar(int index) {
    Canvas c(kAvatarPx, kAvatarPx);
    // An index out of range is clamped, not rejected: -1 draws the cat and 9 the frog, which the
    // default case handles.
    switch (std::clamp(index, 0, kAvatarCount - 1)) {
        case 0:
            PaintCat(c);
            break;
        case 1:
            PaintBear(c);
            break;
        case 2:
            PaintPanda(c);
            break;
        case 3:
            PaintBunny(c);
            break;
        default:
            PaintFrog(c);
            break;
    }
    PaintFrame(c);
    return c;
}

Canvas DrawRankBadge(int rank) {
    // Clamped first, because rank indexes kMetals on the next line.
    rank = std::clamp(rank, 0, kRankCount - 1);
    const Metal& m = kMetals[rank];
    Canvas c(kAvatarPx, kAvatarPx);
    const Shape shield = ShieldShape(0.0f);
    const Shape field = ShieldShape(17.0f);
    c.Fill(Translate(shield, 0.0f, 7.0f), Hex(0x000000), 0.35f, Blend::Over, 14.0f);
    // Painted before the shield, so the metal covers whatever part of the branches reaches under
    // it. The lowest rank has no laurel.
    if (rank >= 1) PaintLaurel(c, m);
    c.Fill(shield, MetalPaint(m, 40.0f, 230.0f));
    c.Fill(Outline(shield, 2.5f), Hex(m.dark), 0.9f);
    c.Fill(Outline(ShieldShape(6.0f), 2.0f), Hex(m.light), 0.7f);
    // Three pixels wider than the enamel, so a dark groove remains visible between metal and
    // field.
    c.Fill(Grow(field, 3.0f), Hex(m.dark), 0.9f);
    c.Fill(field,
           RadialGradient(
               {kMid - 20.0f, 90.0f}, 150.0f, 150.0f,
               {{0.0f, Lighten(Hex(m.enamel), 0.25f)}, {0.5f, Hex(m.enamel)}, {1.0f, Hex(m.enamelDeep)}}));

    if (rank == kRankCount - 1) {
        PaintGem(c, kMid, 118.0f, 50.0f);
    } else {
        // One, two or three stars climb with the rank.
        const int stars = rank + 1;
        // Stars shrink as their number grows, to fit side by side in the field.
        const float size = stars == 1 ? 44.0f : (stars == 2 ? 30.0f : 24.0f);
        for (int i = 0; i < stars; ++i) {
            // Offsets are centred on zero: -0.5 and 0.5 for two stars, -1, 0 and 1 for three. With
            // three, size 24 puts the outer stars 40.8 to each side and 10 lower than the middle
            // one.
            const float off = (i - (stars - 1) * 0.5f);
            const float x = kMid + off * size * 1.7f;
            const float y = 124.0f + std::abs(off) * 10.0f - (stars == 1 ? 4.0f : 0.0f);
            // Built 3 smaller and grown back by 3, which rounds the points while keeping the
            // overall size.
            Shape star = Grow(Star(x, y, size - 3.0f, size * 0.45f, 5, 0.0f), 3.0f);
            c.Fill(Translate(star, 0.0f, 3.0f), Hex(m.enamelDeep), 0.8f, Blend::Over, 3.0f);
            c.Fill(star, LinearGradient({x, y - size}, {x, y + size},
                                        {{0.0f, Hex(m.light)}, {0.55f, Hex(m.mid)}, {1.0f, Hex(m.dark)}}));
            c.Fill(Outline(star, 1.6f), Hex(m.dark), 0.8f);
        }
    }
    // A glassy sheen over the upper half of the shield.
    c.Fill(Intersect(ShieldShape(2.0f), Circle(70.0f, -60.0f, 200.0f)), Hex(0xFFFFFF), 0.2f);
    // Comes after the sheen, so the crown lies on top of the glass and is not tinted by it.
    if (rank == kRankCount - 1) PaintCrown(c);
    if (rank >= 2) {
        PaintSparkle(c, 186.0f, 62.0f, 14.0f, Hex(0xFFFFFF), 0.95f);
        PaintSparkle(c, 70.0f, 196.0f, 9.0f, Hex(0xFFFFFF), 0.8f);
    }
    return c;
}

}  // namespace art
