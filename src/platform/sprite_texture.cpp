/*
 * Turns a sprite's picture into SDL textures and keeps them with the sprite in textureCache.
 * Texture lookups start at SlotOf, which uploads the picture when the cached slot is missing or
 * belongs to another renderer generation or image. On a renderer that draws on the processor the
 * slot also keeps the uploaded pixels, and copies scaled ahead are made from those and cached
 * beside them. The slot owns its textures, so a returned pointer is borrowed: a later call that
 * evicts it or replaces the slot can destroy it.
 */
#include "platform/sprite_texture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/video.h"

namespace platform {
namespace {

struct Stretched {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
};

struct Composed {
    SDL_Texture* texture = nullptr;
    std::vector<StretchPiece> pieces;
    int w = 0;
    int h = 0;
};

// UI pictures (panels, buttons) serve rects of several sizes at once.
constexpr std::size_t kComposedKept = 8;

struct TextureSlot {
    // Null after a failed upload; the slot is cached all the same, which stops further attempts.
    SDL_Texture* texture = nullptr;
    std::uint64_t generation = 0;
    // Not owned; compared by address to see whether the sprite still shows the same picture.
    const Image* image = nullptr;
    // The uploaded pixels, kept to stretch from when the renderer draws on the processor.
    Image bled;
    // Index 0 is the size used last; a null texture marks an unused entry.
    std::array<Stretched, 2> stretched{};
    // Most recently used first.
    std::vector<Composed> composed;

    TextureSlot() = default;
    // The destructor destroys the textures, so a copy would destroy them twice.
    TextureSlot(const TextureSlot&) = delete;
    TextureSlot& operator=(const TextureSlot&) = delete;
    ~TextureSlot() {
        // A renderer that is gone freed its textures already.
        if (generation != Video::Generation()) return;
        if (texture) SDL_DestroyTexture(texture);
        for (const Stretched& s : stretched)
            if (s.texture) SDL_DestroyTexture(s.texture);
        for (const Composed& c : composed)
            if (c.texture) SDL_DestroyTexture(c.texture);
    }
};

bool DrawsOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// A window drawn on the processor blends a picture in its own channel order several times faster (SDL
// has a fast blitter only for that order), so its pictures are kept so.
SDL_Surface* InWindowOrder(SDL_Surface* surface) {
    SDL_Window* window = Video::window();
    if (!window || Video::IsHeadless() || !DrawsOnProcessor(Video::renderer())) return nullptr;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    // RGB888 is ARGB8888 with the top byte unused, so one picture format, with its alpha, suits
    // both.
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Surface* ordered = InWindowOrder(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, ordered ? ordered : surface);
    if (ordered) SDL_FreeSurface(ordered);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Wraps the image's own pixels without copying them: the image must outlive the surface, and its
// pixel vector must not be resized meanwhile. Freeing the surface leaves the pixels alone.
SDL_Surface* SurfaceOf(Image& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

// Fully transparent pixels take the colour of their visible neighbours, so linear filtering at a
// sprite's edge blends towards its own colour instead of a dark fringe.
Image BleedIntoTransparent(const Image& src) {
    Image out = src;
    // Each pass carries colour one pixel further, so it reaches two pixels out from the visible
    // ones.
    for (int pass = 0; pass < 2; ++pass) {
        // Reads come from a copy, or a pixel filled in this pass would feed the next one and the
        // result would depend on scan order.
        const Image in = out;
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                if (in.At(x, y).a != 0) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= in.width || ny >= in.height) continue;
                        const Rgba& p = in.At(nx, ny);
                        // Transparent black means no colour yet. A transparent pixel filled by the
                        // first pass does count, which lets the second spread it.
                        if (p.a == 0 && (p.r | p.g | p.b) == 0) continue;
                        r += p.r;
                        g += p.g;
                        b += p.b;
                        ++n;
                    }
                }
                if (n == 0) continue;
                // A plain average with alpha left at 0: two neighbours with red 255 and 100 give
                // 355 / 2 = 177.
                out.At(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n), 0};
            }
        }
    }
    return out;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Image& image, Image* keep) {
    Image bled = BleedIntoTransparent(image);
    SDL_Surface* surface = SurfaceOf(bled);
    if (!surface) return nullptr;
    SDL_Texture* texture = MakeTexture(renderer, surface);
    SDL_FreeSurface(surface);
    // Moved only after the surface that points into these pixels is freed, and only on success, so
    // an empty kept image means there is nothing to stretch from.
    if (texture && keep) *keep = std::move(bled);
    return texture;
}

// The picture stretched to w x h, as a scaled copy stretches it (linear, whole picture to whole rect).
SDL_Texture* Stretch(SDL_Renderer* renderer, TextureSlot& slot, int w, int h) {
    SDL_Surface* from = SurfaceOf(slot.bled);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = nullptr;
    if (from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0)
        texture = MakeTexture(renderer, to);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return texture;
}

// Each piece stretched into its place on a transparent w x h picture; a piece of its own size is copied.
SDL_Texture* Compose(SDL_Renderer* renderer, TextureSlot& slot, const std::vector<StretchPiece>& pieces,
                     int w, int h) {
    SDL_Surface* from = SurfaceOf(slot.bled);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* part = nullptr;
    bool ok = from && to;
    for (const StretchPiece& p : pieces) {
        if (!ok) break;
        // An empty piece, such as a border of width 0, is left out without failing the rest.
        if (p.fromW <= 0 || p.fromH <= 0 || p.toW <= 0 || p.toH <= 0) continue;
        // The rows are copied with raw memcpy, so a piece outside either picture fails the whole
        // composition: with a source 40 wide, fromX 30 and fromW 12 end at 42 and are refused.
        if (p.fromX < 0 || p.fromY < 0 || p.fromX + p.fromW > from->w || p.fromY + p.fromH > from->h ||
            p.toX < 0 || p.toY < 0 || p.toX + p.toW > w || p.toY + p.toH > h) {
            ok = false;
            break;
        }
        SDL_Rect src{p.fromX, p.fromY, p.fromW, p.fromH};
        if (p.fromW == p.toW && p.fromH == p.toH) {
            // Row by row, since the two pitches can differ. Bytes are replaced, not blended, so a
            // piece overlapping an earlier one would overwrite it.
            for (int y = 0; y < p.toH; ++y)
                std::memcpy(static_cast<std::uint8_t*>(to->pixels) + (p.toY + y) * to->pitch + p.toX * 4,
                            static_cast<const std::uint8_t*>(from->pixels) + (p.fromY + y) * from->pitch +
                                p.fromX * 4,
                            static_cast<std::size_t>(p.toW) * 4);
            continue;
        }
        // Stretched on its own, as a scaled copy stretches it before blending, then put in place.
        SDL_FreeSurface(part);
        part = SDL_CreateRGBSurfaceWithFormat(0, p.toW, p.toH, 32, SDL_PIXELFORMAT_RGBA32);
        ok = part && SDL_SoftStretchLinear(from, &src, part, nullptr) == 0;
        for (int y = 0; ok && y < p.toH; ++y)
            std::memcpy(static_cast<std::uint8_t*>(to->pixels) + (p.toY + y) * to->pitch + p.toX * 4,
                        static_cast<const std::uint8_t*>(part->pixels) + y * part->pitch,
                        static_cast<std::size_t>(p.toW) * 4);
    }
    SDL_Texture* texture = ok ? MakeTexture(renderer, to) : nullptr;
    SDL_FreeSurface(part);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return texture;
}

TextureSlot* SlotOf(const Sprite& sprite) {
    SDL_Renderer* renderer = Video::renderer();
    const Image* image = renderer ? sprite.Picture() : nullptr;
    if (!renderer || !image || image->width <= 0 || image->height <= 0) return nullptr;
    // SDL reads width x height pixels straight from the vector, so a shorter one is refused here.
    if (image->pixels.size() < static_cast<size_t>(image->width) * image->height) return nullptr;
    // The cast checks nothing: textureCache may hold only a TextureSlot.
    auto slot = std::static_pointer_cast<TextureSlot>(sprite.textureCache);
    // A failed upload is not retried every frame; a new image or renderer tries again.
    if (slot && slot->generation == Video::Generation() && slot->image == image) return slot.get();
    auto fresh = std::make_shared<TextureSlot>();
    fresh->texture = Upload(renderer, *image, DrawsOnProcessor(renderer) ? &fresh->bled : nullptr);
    fresh->generation = Video::Generation();
    fresh->image = image;
    // The cache now owns the new slot, which keeps the raw pointer returned below valid.
    sprite.textureCache = fresh;
    return fresh.get();
}

}  // namespace

bool StretchesAhead() {
    SDL_Renderer* renderer = Video::renderer();
    if (!renderer || !DrawsOnProcessor(renderer)) return false;
    float sx = 0.0f, sy = 0.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // At scale 2 a width of 50 covers 100 output pixels, so a picture stretched to 50 would be
    // scaled again.
    return sx == 1.0f && sy == 1.0f;
}

SDL_Texture* SpriteTextureAt(const Sprite& sprite, int w, int h) {
    TextureSlot* slot = SlotOf(sprite);
    if (!slot || !slot->texture) return nullptr;
    // The plain texture serves when no usable size is given, the size is the picture's own or no
    // pixels were kept.
    if (w <= 0 || h <= 0 || (w == slot->image->width && h == slot->image->height) || slot->bled.width <= 0 ||
        !StretchesAhead())
        return slot->texture;
    auto& kept = slot->stretched;
    if (kept[0].texture && kept[0].w == w && kept[0].h == h) return kept[0].texture;
    if (kept[1].texture && kept[1].w == w && kept[1].h == h) {
        std::swap(kept[0], kept[1]);
        return kept[0].texture;
    }
    SDL_Texture* texture = Stretch(Video::renderer(), *slot, w, h);
    // The renderer can still scale the plain texture. The failure is not remembered, so the next
    // call tries again.
    if (!texture) return slot->texture;
    // The older of the two goes.
    if (kept[1].texture) SDL_DestroyTexture(kept[1].texture);
    // With 32x32 and 64x64 kept, a new 48x48 destroys 64x64 and leaves 48x48 first, 32x32 second.
    kept[1] = kept[0];
    kept[0] = {texture, w, h};
    return texture;
}

SDL_Texture* SpriteTextureComposed(const Sprite& sprite, const std::vector<StretchPiece>& pieces, int w,
                                   int h) {
    // Tested before SlotOf, so that nothing is uploaded for a composition that cannot be made.
    if (w <= 0 || h <= 0 || !StretchesAhead()) return nullptr;
    TextureSlot* slot = SlotOf(sprite);
    if (!slot || !slot->texture || slot->bled.width <= 0) return nullptr;
    auto& kept = slot->composed;
    const auto same = [&](const Composed& c) { return c.w == w && c.h == h && c.pieces == pieces; };
    if (const auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end()) {
        // Moves the hit to the front and keeps the order of the rest: A B C D with a hit on C
        // becomes C A B D.
        std::rotate(kept.begin(), it, it + 1);
        return kept.front().texture;
    }
    SDL_Texture* texture = Compose(Video::renderer(), *slot, pieces, w, h);
    if (!texture) return nullptr;
    // The new texture exists by now, so a failed composition evicts nothing. Making room first
    // keeps the list at eight at most.
    if (kept.size() >= kComposedKept) {
        if (kept.back().texture) SDL_DestroyTexture(kept.back().texture);
        kept.pop_back();
    }
    kept.insert(kept.begin(), Composed{texture, pieces, w, h});
    return texture;
}

SDL_Texture* SpriteTextureOf(const Sprite& sprite) {
    TextureSlot* slot = SlotOf(sprite);
    return slot ? slot->texture : nullptr;
}

}  // namespace platform
