#include "platform/ui/ui_image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/draw_util.h"
#include "platform/frame_signature.h"
#include "platform/sprite_texture.h"

namespace platform {
namespace {

void Copy(SDL_Renderer* r, SDL_Texture* t, float sx, float sy, float sw, float sh, const SDL_FRect& dst) {
    if (sw <= 0.0f || sh <= 0.0f || dst.w <= 0.0f || dst.h <= 0.0f) return;
    const SDL_Rect src{static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f), static_cast<int>(sw + 0.5f),
                       static_cast<int>(sh + 0.5f)};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_RenderCopyF(r, t, &src, &dst);
}

// The whole output pixel nearest to a logical coordinate.
float PixelEdge(float v, float scale) { return std::round(v * (scale > 0.0f ? scale : 1.0f)); }

// Whole output pixels back in logical units, a hair over so that the renderer's rounding down keeps them.
float FromPixels(float pixels, float scale) { return (pixels + 1e-2f) / (scale > 0.0f ? scale : 1.0f); }

void DrawSliced(SDL_Renderer* r, SDL_Texture* t, int tw, int th, const SliceBorder& b, float borderScale,
                Vec2 scale, const Rect& rect) {
    const float l = std::clamp(b.left, 0.0f, static_cast<float>(tw));
    const float rgt = std::clamp(b.right, 0.0f, tw - l);
    const float top = std::clamp(b.top, 0.0f, static_cast<float>(th));
    const float bot = std::clamp(b.bottom, 0.0f, th - top);
    float dl = l * borderScale * scale.x, dr = rgt * borderScale * scale.x;
    float dt = top * borderScale * scale.y, db = bot * borderScale * scale.y;
    // A rect smaller than its borders shrinks them alike rather than overlapping them.
    if (dl + dr > rect.width && dl + dr > 0.0f) {
        const float k = rect.width / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > rect.height && dt + db > 0.0f) {
        const float k = rect.height / (dt + db);
        dt *= k;
        db *= k;
    }
    const float sxs[3] = {0.0f, l, tw - rgt};
    const float sws[3] = {l, tw - l - rgt, rgt};
    const float sys[3] = {0.0f, top, th - bot};
    const float shs[3] = {top, th - top - bot, bot};
    // The pieces' edges go on whole output pixels, each shared by the two pieces beside it: the renderer
    // rounds every piece's position and size down on its own, which would otherwise leave a one-pixel
    // seam between pieces wherever the window's scale or the rect is fractional.
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    const float xs[4] = {PixelEdge(rect.x, scaleX), PixelEdge(rect.x + dl, scaleX),
                         PixelEdge(rect.xMax() - dr, scaleX), PixelEdge(rect.xMax(), scaleX)};
    const float ys[4] = {PixelEdge(rect.y, scaleY), PixelEdge(rect.y + dt, scaleY),
                         PixelEdge(rect.yMax() - db, scaleY), PixelEdge(rect.yMax(), scaleY)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Copy(r, t, sxs[col], sys[row], sws[col], shs[row],
                 SDL_FRect{FromPixels(xs[col], scaleX), FromPixels(ys[row], scaleY),
                           FromPixels(xs[col + 1] - xs[col], scaleX),
                           FromPixels(ys[row + 1] - ys[row], scaleY)});
}

}  // namespace

void UIImage::Draw(const UIDrawContext& ctx) {
    const Color c = FinalColor(ctx.alpha);
    if (c.a <= 0.0f || ctx.rect.width <= 0.0f || ctx.rect.height <= 0.0f) return;
    const Rect& rect = ctx.rect;
    SDL_Texture* texture = sprite ? SpriteTextureOf(*sprite) : nullptr;
    if (!texture) {
        if (sprite) return;  // a sprite that cannot draw shows nothing rather than a block
        SDL_SetRenderDrawColor(ctx.renderer, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
        const SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderFillRectF(ctx.renderer, &dst);
        return;
    }
    SDL_SetTextureColorMod(texture, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(texture, ColorByte(c.a));
    const int tw = sprite->Picture()->width;
    const int th = sprite->Picture()->height;
    switch (type) {
        case ImageType::Sliced:
            DrawSliced(ctx.renderer, texture, tw, th, border, borderScale, ctx.scale, rect);
            return;
        case ImageType::Filled: {
            const float f = Clamp01(fillAmount);
            if (fillMethod == FillMethod::Horizontal) {
                Copy(ctx.renderer, texture, 0.0f, 0.0f, tw * f, static_cast<float>(th),
                     SDL_FRect{rect.x, rect.y, rect.width * f, rect.height});
            } else {
                Copy(ctx.renderer, texture, 0.0f, th * (1.0f - f), static_cast<float>(tw), th * f,
                     SDL_FRect{rect.x, rect.y + rect.height * (1.0f - f), rect.width, rect.height * f});
            }
            return;
        }
        case ImageType::Simple:
            break;
    }
    SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
    if (preserveAspect && tw > 0 && th > 0) {
        const float k = std::min(rect.width / tw, rect.height / th);
        dst.w = tw * k;
        dst.h = th * k;
        dst.x = rect.x + (rect.width - dst.w) * 0.5f;
        dst.y = rect.y + (rect.height - dst.h) * 0.5f;
    }
    SDL_RenderCopyF(ctx.renderer, texture, nullptr, &dst);
}

void UIImage::DescribeLook(FrameSignature& s) const {
    s.Add(sprite.get());
    s.Add(sprite ? sprite->Picture() : nullptr);
    s.Add(color);
    s.Add(stateTint());
    s.Add(static_cast<int>(type));
    s.Add(border.left);
    s.Add(border.top);
    s.Add(border.right);
    s.Add(border.bottom);
    s.Add(borderScale);
    s.Add(static_cast<int>(fillMethod));
    s.Add(preserveAspect);
}

bool UIImage::Describe(FrameSignature& s) const {
    DescribeLook(s);
    s.Add(fillAmount);
    return true;
}

bool UIImage::Describe(const UIDrawContext& ctx, FrameSignature& s) const {
    if (type != ImageType::Filled) return Describe(s);
    DescribeLook(s);
    // The amount as the copy's whole texels and output pixels, which is all a draw shows of it.
    const Image* picture = sprite ? sprite->Picture() : nullptr;
    const float f = Clamp01(fillAmount);
    const float k = std::max(ctx.renderScale, 0.01f);
    if (fillMethod == FillMethod::Horizontal) {
        s.Add(picture ? static_cast<int>(picture->width * f + 0.5f) : 0);
        s.Add(static_cast<int>(ctx.rect.width * f * k));
        return true;
    }
    const float th = picture ? static_cast<float>(picture->height) : 0.0f;
    s.Add(static_cast<int>(th * (1.0f - f) + 0.5f));
    s.Add(static_cast<int>(th * f + 0.5f));
    s.Add(static_cast<int>((ctx.rect.y + ctx.rect.height * (1.0f - f)) * k));
    s.Add(static_cast<int>(ctx.rect.height * f * k));
    return true;
}

}  // namespace platform
