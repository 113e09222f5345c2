/*
 * Moves pictures between encoded bytes, Image and PNG files by way of SDL surfaces. Each surface
 * lives only inside the call that creates it: decoding copies the pixels out before freeing it,
 * while saving wraps the picture's own memory for the length of the write.
 */
#include "platform/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform {

bool DecodeImage(const std::vector<std::uint8_t>& bytes, Image& out) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    // The 1 hands rw to IMG_Load_RW, which closes it even when decoding fails.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    Image image(rgba->w, rgba->h);
    // Row by row, because a surface's pitch may be larger than width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * rgba->w],
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    out = std::move(image);
    return true;
}

SpriteRef MakeSprite(std::string name, Image image, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->image = std::make_shared<const Image>(std::move(image));
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

bool SavePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    // Borrows the pixels without copying, so freeing the surface leaves the image intact.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(image.pixels.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace platform
