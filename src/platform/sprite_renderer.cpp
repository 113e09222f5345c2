#include "platform/sprite_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/draw_util.h"
#include "platform/frame_signature.h"
#include "platform/renderer.h"
#include "platform/sprite_texture.h"
#include "platform/video.h"

namespace platform {
namespace {

// Whether an upright copy of w x h pixels centred on c lies wholly on the screen.
bool Inside(const CameraView& view, Vec2 c, float w, float h) {
    const float x = std::trunc(c.x - w * 0.5f), y = std::trunc(c.y - h * 0.5f);
    return x >= 0.0f && y >= 0.0f && x + std::trunc(w) <= view.screenWidth &&
           y + std::trunc(h) <= view.screenHeight;
}

// Whether an upright copy is drawn from its picture stretched whole: always when the renderer stretches
// cut sprites ahead, else when the screen does not cut it (its stretch stays as the edge cuts it).
bool StretchedWhole(const CameraView& view, Vec2 c, float w, float h) {
    return Renderer::StretchesCutSprites() || Inside(view, c, w, h);
}

// The object's origin on screen in whole pixels: its parent's, plus its own offset from it rounded.
Vec2 WholePixelOrigin(const GameObject& o, const CameraView& view) {
    const Vec2 at = view.WorldToScreen(o.position());
    const GameObject* parent = o.parent();
    if (!parent) return {std::round(at.x), std::round(at.y)};
    const Vec2 from = view.WorldToScreen(parent->position());
    const Vec2 base = WholePixelOrigin(*parent, view);
    return {base.x + std::round(at.x - from.x), base.y + std::round(at.y - from.y)};
}

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool SameView(const CameraView& a, const CameraView& b) {
    return a.center == b.center && a.pixelsPerUnit == b.pixelsPerUnit && a.screenWidth == b.screenWidth &&
           a.screenHeight == b.screenHeight;
}

// An upright copy of w x h logical pixels about origin in whole pixels, when frames are drawn so.
bool WholePixelRect(Vec2 origin, float w, float h, bool upright, PixelRect& out) {
    if (!upright || !Renderer::DrawsWholePixels()) return false;
    out.w = static_cast<int>(w);
    out.h = static_cast<int>(h);
    out.x = static_cast<int>(origin.x) - out.w / 2;
    out.y = static_cast<int>(origin.y) - out.h / 2;
    return true;
}

// Copies a picture of exactly the rect's size pixel for pixel, only the part inside the clip (or the
// output): the same pixels as the whole copy, clipped. A copy reaching past the output's edge would
// otherwise be made whole on a scratch surface first, however little of it the clip lets through.
bool CopyOneToOne(SDL_Renderer* r, SDL_Texture* texture, const PixelRect& px) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw != px.w || th != px.h) return false;
    SDL_Rect area{};
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_RenderGetClipRect(r, &area);
    } else {
        SDL_RenderGetLogicalSize(r, &area.w, &area.h);
        if (area.w <= 0 || area.h <= 0) SDL_GetRendererOutputSize(r, &area.w, &area.h);
    }
    const SDL_Rect whole{px.x, px.y, px.w, px.h};
    SDL_Rect dst;
    if (!SDL_IntersectRect(&whole, &area, &dst)) return true;
    const SDL_Rect src{dst.x - px.x, dst.y - px.y, dst.w, dst.h};
    SDL_RenderCopy(r, texture, &src, &dst);
    return true;
}

}  // namespace

Vec2 SpriteRenderer::CachedOrigin(const CameraView& view) const {
    // A transform version is never 0, so the first ask works it out.
    const std::uint64_t version = gameObject().transformVersion();
    if (origin_.version == version && SameView(origin_.view, view)) return origin_.origin;
    origin_ = {version, view, WholePixelOrigin(gameObject(), view)};
    return origin_.origin;
}

Vec2 SpriteRenderer::baseSize() const {
    if (size) return *size;
    const Image* image = sprite ? sprite->Picture() : nullptr;
    if (!image) return {};
    // A non-positive pixelsPerUnit falls back to 100, which also avoids dividing by zero: a 200x50
    // image then measures 2 x 0.5 units.
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    return {image->width / ppu, image->height / ppu};
}

Vec2 SpriteRenderer::worldSize() const {
    const Vec2 base = baseSize();
    const Vec2 s = gameObject().lossyScale();
    // A negative scale mirrors rather than shrinks, so the size drops the sign and Draw turns it
    // into a flip.
    return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

void SpriteRenderer::Draw(const WorldDrawContext& context) {
    if (!sprite || color.a <= 0.0f) return;
    const Vec2 world = worldSize();
    const float w = world.x * context.view.pixelsPerUnit;
    const float h = world.y * context.view.pixelsPerUnit;
    if (w <= 0.0f || h <= 0.0f) return;
    const Vec2 c = context.view.WorldToScreen(gameObject().position());
    // Off-screen sprites cost nothing; the radius covers any rotation.
    const float radius = 0.5f * std::sqrt(w * w + h * h);
    if (c.x + radius < 0.0f || c.y + radius < 0.0f || c.x - radius > context.view.screenWidth ||
        c.y - radius > context.view.screenHeight)
        return;
    const Vec2 scale = gameObject().lossyScale();
    int flip = SDL_FLIP_NONE;
    if (flipX != (scale.x < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY != (scale.y < 0.0f)) flip |= SDL_FLIP_VERTICAL;
    // An upright copy covers whole output pixels: its picture may be stretched to them ahead.
    const bool upright = gameObject().rotationDeg() == 0.0f && flip == SDL_FLIP_NONE;
    SDL_Texture* texture = upright && StretchedWhole(context.view, c, w, h)
                               ? SpriteTextureAt(*sprite, static_cast<int>(w), static_cast<int>(h))
                               : SpriteTextureOf(*sprite);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b));
    SDL_SetTextureAlphaMod(texture, ColorByte(color.a));
    SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    if (PixelRect px;
        Renderer::DrawsWholePixels() && WholePixelRect(CachedOrigin(context.view), w, h, upright, px)) {
        if (upright && CopyOneToOne(context.renderer, texture, px)) return;
        dst = {static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w),
               static_cast<float>(px.h)};
    }
    // World rotation is counter-clockwise with y up; SDL turns clockwise with y down.
    const double angle = -static_cast<double>(gameObject().rotationDeg());
    SDL_RenderCopyExF(context.renderer, texture, nullptr, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

bool SpriteRenderer::Bounds(const CameraView& view, Rect& out, bool& uncut) const {
    out = {};
    uncut = false;
    if (!sprite || color.a <= 0.0f) return true;
    const Vec2 world = worldSize();
    const float w = world.x * view.pixelsPerUnit;
    const float h = world.y * view.pixelsPerUnit;
    if (!(w > 0.0f) || !(h > 0.0f)) return true;
    const Vec2 c = view.WorldToScreen(gameObject().position());
    const float angle = gameObject().rotationDeg();
    const Vec2 scale = gameObject().lossyScale();
    const bool flipped = flipX != (scale.x < 0.0f) || flipY != (scale.y < 0.0f);
    if (PixelRect px; Renderer::DrawsWholePixels() &&
                      WholePixelRect(CachedOrigin(view), w, h, angle == 0.0f && !flipped, px)) {
        out = {static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w),
               static_cast<float>(px.h)};
        return true;
    }
    if (angle == 0.0f && !flipped) {
        // An upright copy covers its rect cut to whole output pixels, as the software renderer cuts it.
        const float k = std::max(Video::RenderScale(), 1e-3f);
        const float x = std::trunc((c.x - w * 0.5f) * k), y = std::trunc((c.y - h * 0.5f) * k);
        const float pw = std::trunc(w * k), ph = std::trunc(h * k);
        out = {x / k, y / k, pw / k, ph / k};
        const Image* picture = sprite->Picture();
        const bool scaled =
            !picture || picture->width != static_cast<int>(pw) || picture->height != static_cast<int>(ph);
        uncut = scaled && !(StretchesAhead() && StretchedWhole(view, c, w, h));
        return true;
    }
    // A turned picture's box, with room for the rotation's rounding; a flipped one is drawn uncut.
    const double turn = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::fabs(std::cos(turn)));
    const float sn = static_cast<float>(std::fabs(std::sin(turn)));
    const float hw = 0.5f * (w * cs + h * sn) + 3.0f;
    const float hh = 0.5f * (w * sn + h * cs) + 3.0f;
    out = {c.x - hw, c.y - hh, 2.0f * hw, 2.0f * hh};
    uncut = flipped;
    return true;
}

bool SpriteRenderer::DescribeOn(const CameraView& view, FrameSignature& s) const {
    const Vec2 world = worldSize();
    const Vec2 scale = gameObject().lossyScale();
    const bool upright =
        gameObject().rotationDeg() == 0.0f && flipX == (scale.x < 0.0f) && flipY == (scale.y < 0.0f);
    PixelRect px;
    if (!sprite || color.a <= 0.0f || !Renderer::DrawsWholePixels() ||
        !WholePixelRect(CachedOrigin(view), world.x * view.pixelsPerUnit, world.y * view.pixelsPerUnit,
                        upright, px))
        return Describe(s);
    // The pixels it covers are all a copy in whole pixels depends on besides the picture and tint.
    s.Add(sprite.get());
    s.Add(sprite->Picture());
    s.Add(color);
    s.Add(px.x);
    s.Add(px.y);
    s.Add(px.w);
    s.Add(px.h);
    return true;
}

bool SpriteRenderer::Describe(FrameSignature& s) const {
    s.Add(sprite.get());
    // Draw outputs nothing in this case, so moving or resizing an invisible sprite leaves the
    // signature unchanged.
    if (!sprite || color.a <= 0.0f) return true;
    s.Add(sprite->Picture());
    s.Add(color);
    s.AddWorld(worldSize());
    s.AddWorld(gameObject().position());
    s.Add(gameObject().rotationDeg());
    const Vec2 scale = gameObject().lossyScale();
    s.Add(flipX != (scale.x < 0.0f));
    s.Add(flipY != (scale.y < 0.0f));
    return true;
}

}  // namespace platform
