#include "platform/ui/ui_image.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/draw_util.h"
#include "platform/frame_signature.h"
#include "platform/renderer.h"
#include "platform/sprite_texture.h"

namespace platform {
namespace {

void Copy(SDL_Renderer* r, SDL_Texture* t, float sx, float sy, float sw, float sh, const SDL_FRect& dst) {
    // Empty cells are normal here: a zero border or a fill of 0 ends up as a zero-sized piece and
    // is dropped.
    if (sw <= 0.0f || sh <= 0.0f || dst.w <= 0.0f || dst.h <= 0.0f) return;
    const SDL_Rect src{static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f), static_cast<int>(sw + 0.5f),
                       static_cast<int>(sh + 0.5f)};
    // Rounding can still empty the source: a width of 0.4 becomes 0 texels.
    if (src.w <= 0 || src.h <= 0) return;
    SDL_RenderCopyF(r, t, &src, &dst);
}

// The whole output pixel nearest to a logical coordinate.
float PixelEdge(float v, float scale) { return std::round(v * (scale > 0.0f ? scale : 1.0f)); }

// Whole output pixels back in logical units, a hair over so that the renderer's rounding down keeps them.
float FromPixels(float pixels, float scale) { return (pixels + 1e-2f) / (scale > 0.0f ? scale : 1.0f); }

// One scaled copy of a draw: a part of the picture (texels) to a screen rect (logical pixels).
struct Part {
    float sx = 0.0f, sy = 0.0f, sw = 0.0f, sh = 0.0f;
    SDL_FRect dst{};
};

// The nine parts of a sliced draw, in drawing order.
std::array<Part, 9> SlicedParts(int tw, int th, const SliceBorder& b, float borderScale, Vec2 scale,
                                const Rect& rect, float scaleX, float scaleY) {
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
    const float xs[4] = {PixelEdge(rect.x, scaleX), PixelEdge(rect.x + dl, scaleX),
                         PixelEdge(rect.xMax() - dr, scaleX), PixelEdge(rect.xMax(), scaleX)};
    const float ys[4] = {PixelEdge(rect.y, scaleY), PixelEdge(rect.y + dt, scaleY),
                         PixelEdge(rect.yMax() - db, scaleY), PixelEdge(rect.yMax(), scaleY)};
    std::array<Part, 9> parts;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            parts[row * 3 + col] = {sxs[col], sys[row], sws[col], shs[row],
                                    SDL_FRect{FromPixels(xs[col], scaleX), FromPixels(ys[row], scaleY),
                                              FromPixels(xs[col + 1] - xs[col], scaleX),
                                              FromPixels(ys[row + 1] - ys[row], scaleY)}};
    return parts;
}

// Where a simple image's picture goes in its rect.
SDL_FRect SimpleTarget(const Rect& rect, int tw, int th, bool preserveAspect) {
    SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
    if (preserveAspect && tw > 0 && th > 0) {
        const float k = std::min(rect.width / tw, rect.height / th);
        dst.w = tw * k;
        dst.h = th * k;
        dst.x = rect.x + (rect.width - dst.w) * 0.5f;
        dst.y = rect.y + (rect.height - dst.h) * 0.5f;
    }
    return dst;
}

// The piece a Copy of this part makes at one output pixel per logical pixel, as the renderer cuts it to
// whole pixels; false when Copy draws nothing.
bool PieceOf(const Part& p, StretchPiece& out) {
    if (p.sw <= 0.0f || p.sh <= 0.0f || p.dst.w <= 0.0f || p.dst.h <= 0.0f) return false;
    out = {static_cast<int>(p.sx + 0.5f), static_cast<int>(p.sy + 0.5f), static_cast<int>(p.sw + 0.5f),
           static_cast<int>(p.sh + 0.5f), static_cast<int>(p.dst.x),     static_cast<int>(p.dst.y),
           static_cast<int>(p.dst.w),     static_cast<int>(p.dst.h)};
    return out.fromW > 0 && out.fromH > 0 && out.toW > 0 && out.toH > 0;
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
    // Drawn in whole pixels: one plain copy of the picture as the scaled copies would show it.
    static std::vector<StretchPiece> pieces;
    Rect box;
    if (WholePixelPieces(ctx, pieces, box)) {
        const int bw = static_cast<int>(box.width), bh = static_cast<int>(box.height);
        if (SDL_Texture* made = SpriteTextureComposed(*sprite, pieces, bw, bh)) {
            SDL_SetTextureColorMod(made, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
            SDL_SetTextureAlphaMod(made, ColorByte(c.a));
            const SDL_FRect dst{box.x, box.y, box.width, box.height};
            SDL_RenderCopyF(ctx.renderer, made, nullptr, &dst);
            return;
        }
    }
    SDL_SetTextureColorMod(texture, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(texture, ColorByte(c.a));
    const int tw = sprite->Picture()->width;
    const int th = sprite->Picture()->height;
    switch (type) {
        case ImageType::Sliced: {
            float scaleX = 1.0f, scaleY = 1.0f;
            SDL_RenderGetScale(ctx.renderer, &scaleX, &scaleY);
            for (const Part& p : SlicedParts(tw, th, border, borderScale, ctx.scale, rect, scaleX, scaleY))
                Copy(ctx.renderer, texture, p.sx, p.sy, p.sw, p.sh, p.dst);
            return;
        }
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
    const SDL_FRect dst = SimpleTarget(rect, tw, th, preserveAspect);
    SDL_RenderCopyF(ctx.renderer, texture, nullptr, &dst);
}

bool UIImage::WholePixelPieces(const UIDrawContext& ctx, std::vector<StretchPiece>& pieces, Rect& box) const {
    pieces.clear();
    if (type == ImageType::Filled || !sprite || !Renderer::DrawsWholePixels()) return false;
    const Image* picture = sprite->Picture();
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    const int tw = picture->width, th = picture->height;
    StretchPiece piece;
    if (type == ImageType::Sliced) {
        for (const Part& p : SlicedParts(tw, th, border, borderScale, ctx.scale, ctx.rect, 1.0f, 1.0f))
            if (PieceOf(p, piece)) pieces.push_back(piece);
    } else {
        const SDL_FRect dst = SimpleTarget(ctx.rect, tw, th, preserveAspect);
        if (PieceOf({0.0f, 0.0f, static_cast<float>(tw), static_cast<float>(th), dst}, piece))
            pieces.push_back(piece);
    }
    if (pieces.empty()) return false;
    int x0 = pieces[0].toX, y0 = pieces[0].toY, x1 = x0, y1 = y0;
    for (const StretchPiece& p : pieces) {
        x0 = std::min(x0, p.toX);
        y0 = std::min(y0, p.toY);
        x1 = std::max(x1, p.toX + p.toW);
        y1 = std::max(y1, p.toY + p.toH);
    }
    // Overlapping pieces blend twice when copied one by one; such a draw stays as it was.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const StretchPiece& a = pieces[i];
            const StretchPiece& b = pieces[j];
            if (a.toX < b.toX + b.toW && b.toX < a.toX + a.toW && a.toY < b.toY + b.toH &&
                b.toY < a.toY + a.toH)
                return false;
        }
    for (StretchPiece& p : pieces) {
        p.toX -= x0;
        p.toY -= y0;
    }
    box = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
           static_cast<float>(y1 - y0)};
    return true;
}

bool UIImage::ExactWhenCut(const UIDrawContext& ctx) const {
    if (!sprite) return true;
    static std::vector<StretchPiece> pieces;
    Rect box;
    return WholePixelPieces(ctx, pieces, box);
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
