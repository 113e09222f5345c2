/*
 * Lays out a label in unscaled reference pixels and draws it line by line from cached textures.
 * Draw and DrawnBounds both divide the rect by the context's scale and call Layout, which
 * recomputes the lines, line height and applied font size only when its key changes. Both then
 * place the lines with the same alignment formulas, so a change to one belongs in the other.
 * PreferredSize measures separately and leaves the stored layout alone.
 */
#include "platform/ui/ui_text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/draw_util.h"
#include "platform/font_library.h"
#include "platform/frame_signature.h"
#include "platform/text_cache.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// Relies on TextAlign listing three columns for each row in order: MiddleRight is 5, so 5 % 3
// gives 2 (right) and 5 / 3 gives 1 (middle).
int Horizontal(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Vertical(TextAlign a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

std::vector<TextLine> LayoutAt(const std::string& s, int size, bool bold, float maxWidth) {
    return WrapText(s, maxWidth, [size, bold](std::string_view piece) {
        return static_cast<float>(FontLibrary::MeasureWidth(piece, size, bold));
    });
}

void Blit(SDL_Renderer* r, const TextTexture& t, float x, float y, float w, float h, Color c) {
    if (c.a <= 0.0f) return;
    // The shadow and the letters of a line share one texture, so colour and alpha are set again
    // before every copy.
    SDL_SetTextureColorMod(t.texture, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(t.texture, ColorByte(c.a));
    const SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(r, t.texture, nullptr, &dst);
}

}  // namespace

UIText::UIText() { raycastTarget = false; }

UIText::UIText(std::string t, int size, Color c) : UIText() {
    text = std::move(t);
    fontSize = size;
    color = c;
}

std::string UIText::displayedText() const { return upperCase ? Utf8ToUpper(text) : text; }

Vec2 UIText::PreferredSize() const {
    const std::string s = displayedText();
    const auto lines = LayoutAt(s, fontSize, bold, 0.0f);
    float w = 0.0f;
    for (const auto& l : lines) w = std::max(w, l.width);
    const float lineHeight = FontLibrary::LineSkip(fontSize, bold) * lineSpacing;
    return {w, lineHeight * static_cast<float>(lines.size())};
}

void UIText::Layout(float width, float height) {
    // Sizes are rounded to whole pixels, so widths 199.6 and 200.2 share a layout.
    LayoutKey key{displayedText(),
                  fontSize,
                  bold,
                  wrap,
                  bestFit,
                  minFontSize,
                  static_cast<int>(std::lround(width)),
                  static_cast<int>(std::lround(height)),
                  lineSpacing};
    // Height decides nothing unless the font may shrink, so it is taken out and a height change
    // alone keeps the stored lines.
    if (!bestFit) key.height = 0;
    if (_hasLayout && key == _key) return;
    const float maxWidth = wrap ? std::max(width, 1.0f) : 0.0f;
    int size = std::max(fontSize, 1);
    // size is at least 1 here, which keeps the clamp's bounds in order. Without bestFit smallest
    // equals size and the loop runs once; a minFontSize above fontSize has the same effect.
    const int smallest = bestFit ? std::clamp(minFontSize, 1, size) : size;
    while (true) {
        _lines = LayoutAt(key.text, size, bold, maxWidth);
        _lineHeight = FontLibrary::LineSkip(size, bold) * lineSpacing;
        // From 28 with a minimum of 10 the loop tries 28, 27 and so on; the lines at 10 are kept
        // even if they do not fit.
        if (size <= smallest) break;
        float widest = 0.0f;
        for (const auto& l : _lines) widest = std::max(widest, l.width);
        if (_lineHeight * _lines.size() <= height + 0.5f && widest <= width + 0.5f) break;
        --size;
    }
    _appliedSize = size;
    // Moved only now, since the loop reads key.text.
    _key = std::move(key);
    _hasLayout = true;
}

void UIText::Draw(const UIDrawContext& ctx) {
    const Color main = FinalColor(ctx.alpha);
    // Also keeps a zero scale out of the divisions below. A fully transparent text leaves here, so
    // its caret is not drawn either.
    if (main.a <= 0.0f || ctx.scale.x <= 0.0f || ctx.scale.y <= 0.0f) return;
    const float width = ctx.rect.width / ctx.scale.x;
    const float height = ctx.rect.height / ctx.scale.y;
    Layout(width, height);

    // Textures render at the canvas's resolution, not its animated scale, so a popping window does not
    // re-render its labels every frame.
    const float density = std::max(ctx.canvasScale * ctx.renderScale, 0.01f);
    // At size 28 and density 1.5 this is 42, and localPerTexel is 28 / 42. Dividing by the rounded
    // size cancels the rounding, so letters keep their size in the layout.
    const int renderPx = std::max(1, static_cast<int>(std::lround(_appliedSize * density)));
    const float localPerTexel = _appliedSize / static_cast<float>(renderPx);
    const int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * density))) : 0;

    const float blockHeight = _lineHeight * _lines.size();
    const int v = Vertical(alignment);
    const float top = v == 0 ? 0.0f : v == 1 ? (height - blockHeight) * 0.5f : height - blockHeight;
    const int h = Horizontal(alignment);
    const float sx = ctx.scale.x, sy = ctx.scale.y;
    float caretX = 0.0f, caretY = top;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const TextLine& line = _lines[i];
        const float left = h == 0 ? 0.0f : h == 1 ? (width - line.width) * 0.5f : width - line.width;
        const float y = top + _lineHeight * static_cast<float>(i);
        // Set before the texture check, so the caret still follows a line that has no texture.
        caretX = left + line.width;
        caretY = y;
        const TextTexture* t = TextCache::Get(line.text, renderPx, bold);
        if (!t) continue;
        const float x0 = ctx.rect.x + left * sx;
        const float y0 = ctx.rect.y + y * sy;
        const float w = t->width * localPerTexel * sx;
        const float hh = t->height * localPerTexel * sy;
        // Painted from back to front: shadow, outline, letters. Both effects multiply in main.a to
        // fade with the text.
        if (shadow) {
            const Color sc{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * main.a};
            Blit(ctx.renderer, *t, x0 + shadowOffset.x * sx, y0 + shadowOffset.y * sy, w, hh, sc);
        }
        if (outlinePx > 0) {
            if (const TextTexture* o = TextCache::Get(line.text, renderPx, bold, outlinePx)) {
                // Moves the outline up and left by its own width: with outlineWidth 2 and a
                // density of 1.5, 3 texels * 28 / 42 is 2 reference pixels.
                const float pad = outlinePx * localPerTexel;
                const Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * main.a};
                Blit(ctx.renderer, *o, x0 - pad * sx, y0 - pad * sy, o->width * localPerTexel * sx,
                     o->height * localPerTexel * sy, oc);
            }
        }
        Blit(ctx.renderer, *t, x0, y0, w, hh, main);
    }
    if (!showCaret) return;
    const Color cc{caretColor.r, caretColor.g, caretColor.b, caretColor.a * ctx.alpha};
    SDL_SetRenderDrawColor(ctx.renderer, ColorByte(cc.r), ColorByte(cc.g), ColorByte(cc.b), ColorByte(cc.a));
    const float caretHeight = _appliedSize * 1.15f;
    const SDL_FRect caret{ctx.rect.x + (caretX + 1.0f) * sx,
                          ctx.rect.y + (caretY + (_lineHeight - caretHeight) * 0.5f) * sy,
                          std::max(2.0f * sx, 1.0f), caretHeight * sy};
    SDL_RenderFillRectF(ctx.renderer, &caret);
}

Rect UIText::DrawnBounds(const UIDrawContext& ctx) {
    if (ctx.scale.x <= 0.0f || ctx.scale.y <= 0.0f) return {};
    const float width = ctx.rect.width / ctx.scale.x;
    const float height = ctx.rect.height / ctx.scale.y;
    Layout(width, height);
    const float blockHeight = _lineHeight * _lines.size();
    const int v = Vertical(alignment);
    const float top = v == 0 ? 0.0f : v == 1 ? (height - blockHeight) * 0.5f : height - blockHeight;
    const int h = Horizontal(alignment);
    // Glyphs overhang their advance and the line box by a fraction of the size; outline and shadow add
    // theirs.
    const float pad = 0.5f * _appliedSize + (outline ? outlineWidth + 1.0f : 0.0f) +
                      (shadow ? std::max(std::fabs(shadowOffset.x), std::fabs(shadowOffset.y)) : 0.0f);
    float x0 = 0.0f, x1 = width, y0 = std::min(top, 0.0f), y1 = std::max(top + blockHeight, height);
    for (const TextLine& line : _lines) {
        const float left = h == 0 ? 0.0f : h == 1 ? (width - line.width) * 0.5f : width - line.width;
        x0 = std::min(x0, left);
        x1 = std::max(x1, left + line.width);
    }
    return {ctx.rect.x + (x0 - pad) * ctx.scale.x, ctx.rect.y + (y0 - pad) * ctx.scale.y,
            (x1 - x0 + 2.0f * pad) * ctx.scale.x, (y1 - y0 + 2.0f * pad) * ctx.scale.y};
}

bool UIText::Describe(FrameSignature& s) const {
    s.Add(displayedText());
    s.Add(color);
    s.Add(stateTint());
    s.Add(fontSize);
    s.Add(bold);
    s.Add(static_cast<int>(alignment));
    s.Add(wrap);
    s.Add(lineSpacing);
    s.Add(bestFit);
    s.Add(minFontSize);
    s.Add(outline);
    // An effect's details count only while it is on, so recolouring a disabled outline leaves the
    // signature unchanged; the flag itself is added either way.
    if (outline) {
        s.Add(outlineColor);
        s.Add(outlineWidth);
    }
    s.Add(shadow);
    if (shadow) {
        s.Add(shadowColor);
        s.Add(shadowOffset);
    }
    s.Add(showCaret);
    if (showCaret) s.Add(caretColor);
    return true;
}

}  // namespace platform
