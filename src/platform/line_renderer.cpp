/*
 * Builds a line as a strip of triangles in screen space and draws it in one SDL call. Draw
 * projects the points, drops repeats, asks JoinOffset for the sideways direction at each one and
 * sets four vertices across the line there: clear, solid, solid, clear. Blending between them
 * gives the soft rims. Bounds and Describe skip the same undrawable lines as Draw, so a change to
 * that test belongs in all three.
 */
#include "platform/line_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/draw_util.h"
#include "platform/frame_signature.h"

namespace platform {
namespace {

// The soft rim each side, in screen pixels.
constexpr float kFeatherPx = 1.0f;
// Sharp corners would spike far out; beyond this the miter is clipped.
constexpr float kMiterLimit = 2.0f;

// Buffers shared by every line, so their memory is reused from draw to draw. Each Draw refills
// them, so two must not run at once.
struct Scratch {
    std::vector<Vec2> screen;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

// The offset direction at point i, scaled so the band keeps its width through the corner.
Vec2 JoinOffset(const std::vector<Vec2>& p, size_t i, bool loop) {
    const size_t n = p.size();
    const bool hasPrev = loop || i > 0;
    const bool hasNext = loop || i + 1 < n;
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
    const Vec2 prev = p[(i + n - 1) % n];
    const Vec2 next = p[(i + 1) % n];
    if (!hasPrev) return Perp((next - p[i]).Normalized());
    if (!hasNext) return Perp((p[i] - prev).Normalized());
    const Vec2 n0 = Perp((p[i] - prev).Normalized());
    const Vec2 n1 = Perp((next - p[i]).Normalized());
    // For a right-angle turn from (1, 0) to (0, 1) the normals are (0, 1) and (-1, 0). Their
    // middle has cosHalf 0.707, so it is stretched by 1.414 to (-1, 1), one unit from both edges.
    // The limit of 2 takes over once the line turns by more than 120 degrees.
    Vec2 m = n0 + n1;
    const float len = m.Length();
    if (len < 1e-3f) return n1;  // the line turns back on itself
    m = m / len;
    const float cosHalf = Vec2::Dot(m, n1);
    return m * std::min(1.0f / std::max(cosHalf, 1e-3f), kMiterLimit);
}

SDL_Vertex MakeVertex(Vec2 p, SDL_Color c) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0.0f, 0.0f}};
}

}  // namespace

void LineRenderer::Draw(const WorldDrawContext& context) {
    if (points.size() < 2 || width <= 0.0f || color.a <= 0.0f) return;
    Scratch& s = TheScratch();
    s.screen.clear();
    for (const Vec2& p : points) {
        const Vec2 world = useWorldSpace ? p : gameObject().TransformPoint(p);
        const Vec2 screen = context.view.WorldToScreen(world);
        // Repeated points have no direction; they would fold the band.
        if (!s.screen.empty() && (screen - s.screen.back()).SqrLength() < 1e-4f) continue;
        s.screen.push_back(screen);
    }
    // A loop needs three points; with two it is drawn as an open line.
    const bool closed = loop && s.screen.size() > 2;
    // A list that already ends on its first point would otherwise get a closing segment of no
    // length.
    if (closed && (s.screen.front() - s.screen.back()).SqrLength() < 1e-4f) s.screen.pop_back();
    const size_t n = s.screen.size();
    if (n < 2) return;

    const float widthPx = width * context.view.pixelsPerUnit;
    const float core = std::max(widthPx * 0.5f - kFeatherPx * 0.5f, 0.0f);
    const float outer = std::max(widthPx * 0.5f, 0.5f) + kFeatherPx * 0.5f;
    // Hairlines fade instead of thinning below a pixel.
    const float alphaScale = std::min(widthPx, 1.0f);
    const SDL_Color solid{ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                          ColorByte(color.a * alphaScale)};
    // Same colour with no alpha, so the rim fades out without darkening.
    const SDL_Color clear{solid.r, solid.g, solid.b, 0};

    s.vertices.clear();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 o = JoinOffset(s.screen, i, closed);
        const Vec2 p = s.screen[i];
        s.vertices.push_back(MakeVertex(p + o * outer, clear));
        s.vertices.push_back(MakeVertex(p + o * core, solid));
        s.vertices.push_back(MakeVertex(p - o * core, solid));
        s.vertices.push_back(MakeVertex(p - o * outer, clear));
    }
    s.indices.clear();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const int a = static_cast<int>(4 * i);
        // The remainder joins a loop's last segment to the first vertices: with three points,
        // segment 2 links 8 to 0.
        const int b = static_cast<int>(4 * ((i + 1) % n));
        // Rim, core, rim, each as two triangles. The first band between points 0 and 1 uses 0, 1,
        // 4 and 1, 5, 4.
        for (int band = 0; band < 3; ++band) {
            s.indices.insert(s.indices.end(),
                             {a + band, a + band + 1, b + band, a + band + 1, b + band + 1, b + band});
        }
    }
    // Geometry without a texture uses the renderer's draw blend mode, and without blending the
    // rims would be opaque.
    SDL_SetRenderDrawBlendMode(context.renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(context.renderer, nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()),
                       s.indices.data(), static_cast<int>(s.indices.size()));
}

bool LineRenderer::Bounds(const CameraView& view, Rect& out, bool& uncut) const {
    out = {};
    uncut = false;
    if (points.size() < 2 || width <= 0.0f || color.a <= 0.0f) return true;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = view.WorldToScreen(useWorldSpace ? points[i] : gameObject().TransformPoint(points[i]));
        // The first point starts the box; starting from zero would stretch it to the screen's
        // corner.
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
    // The band's outer edge, as far as a clipped miter reaches.
    const float outer = std::max(width * view.pixelsPerUnit * 0.5f, 0.5f) + kFeatherPx * 0.5f;
    // A 4 pixel line has outer 2.5, so pad is 7: from (10, 20) to (30, 20) the box is 34 by 14 at
    // (3, 13).
    const float pad = outer * kMiterLimit + 2.0f;
    out = {x0 - pad, y0 - pad, x1 - x0 + 2.0f * pad, y1 - y0 + 2.0f * pad};
    return true;
}

bool LineRenderer::Describe(FrameSignature& s) const {
    // The count goes in even for a line that draws nothing; its width, colour and points do not.
    s.Add(static_cast<int>(points.size()));
    if (points.size() < 2 || width <= 0.0f || color.a <= 0.0f) return true;
    s.Add(width);
    s.Add(color);
    s.Add(loop);
    for (const Vec2& p : points) s.AddWorld(useWorldSpace ? p : gameObject().TransformPoint(p));
    return true;
}

}  // namespace platform
