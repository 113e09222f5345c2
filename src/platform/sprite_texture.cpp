/*
 * Makes a sprite's texture on demand and caches it in the sprite. SpriteTextureOf reuses the
 * cached slot while both the renderer generation and the image pointer match; otherwise it bleeds
 * colour into a copy of the picture, uploads that and replaces the slot. Because the image is
 * compared by address, pixels edited in place do not cause a new upload.
 */
#include "platform/sprite_texture.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/image.h"
#include "platform/video.h"

namespace platform {
namespace {

// Owns one texture along with the generation and image it was made from. Copying is disabled
// because two owners would destroy the same texture twice. A null texture with matching keys
// records a failed upload.
struct TextureSlot {
    SDL_Texture* texture = nullptr;
    std::uint64_t generation = 0;
    const Image* image = nullptr;

    TextureSlot() = default;
    TextureSlot(const TextureSlot&) = delete;
    TextureSlot& operator=(const TextureSlot&) = delete;
    ~TextureSlot() {
        // A renderer that is gone freed its textures already.
        if (texture && generation == Video::Generation()) SDL_DestroyTexture(texture);
    }
};

// Fully transparent pixels take the colour of their visible neighbours, so linear filtering at a
// sprite's edge blends towards its own colour instead of a dark fringe.
Image BleedIntoTransparent(const Image& src) {
    Image out = src;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads a snapshot, so colour spreads exactly one pixel per pass and two in
        // total. Reading from out would smear it along the scan direction.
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
                        // Transparent black counts as having no colour yet. A transparent pixel
                        // coloured by the first pass does count, which lets the second pass reach
                        // one pixel further.
                        if (p.a == 0 && (p.r | p.g | p.b) == 0) continue;
                        r += p.r;
                        g += p.g;
                        b += p.b;
                        ++n;
                    }
                }
                if (n == 0) continue;
                // The average covers contributing pixels only: red values 200 and 100 give 150.
                // Alpha stays 0, so the pixel remains invisible.
                out.At(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n), 0};
            }
        }
    }
    return out;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Image& image) {
    Image bled = BleedIntoTransparent(image);
    // The surface borrows the pixels of bled, which must outlive it. Creating the texture copies
    // them, so both can go afterwards.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bled.pixels.data(), bled.width, bled.height, 32,
                                                              bled.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

SDL_Texture* SpriteTextureOf(const Sprite& sprite) {
    SDL_Renderer* renderer = Video::renderer();
    const Image* image = renderer ? sprite.Picture() : nullptr;
    if (!renderer || !image || image->width <= 0 || image->height <= 0) return nullptr;
    // A pixel buffer shorter than width times height would be read past its end during the bleed
    // and upload.
    if (image->pixels.size() < static_cast<size_t>(image->width) * image->height) return nullptr;
    // This cast is unchecked, so textureCache must hold either null or a TextureSlot.
    auto slot = std::static_pointer_cast<TextureSlot>(sprite.textureCache);
    // A failed upload is not retried every frame; a new image or renderer tries again.
    if (slot && slot->generation == Video::Generation() && slot->image == image) return slot->texture;
    auto fresh = std::make_shared<TextureSlot>();
    fresh->texture = Upload(renderer, *image);
    fresh->generation = Video::Generation();
    fresh->image = image;
    sprite.textureCache = fresh;
    return fresh->texture;
}

}  // namespace platform
