/*
 * Keeps one process-wide picture and converts it into a new SDL surface each time a window is
 * given its icon, so a later picture leaves windows already open unchanged.
 */
#include "platform/window_icon.h"

#include <cstring>
#include <utility>

namespace platform {

namespace {
// Built on first call, so it is ready even for a caller running during static initialization.
Image& Kept() {
    static Image icon;
    return icon;
}
}  // namespace

void SetWindowIcon(Image icon) { Kept() = std::move(icon); }

std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> WindowIconSurface() {
    const Image& icon = Kept();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> none(nullptr, SDL_FreeSurface);
    // The copy below trusts width and height, so a 16 by 16 icon must hold exactly 256 pixels.
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<size_t>(icon.width) * icon.height)
        return none;
    // RGBA32 is the byte order r, g, b, a on every machine, as Rgba is laid out.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return none;
    for (int y = 0; y < icon.height; ++y) {
        // Pitch counts bytes and may exceed width * 4 when rows are padded.
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < icon.width; ++x) {
            const Rgba& p = icon.At(x, y);
            const Uint8 bytes[] = {p.r, p.g, p.b, p.a};
            std::memcpy(row + static_cast<size_t>(x) * 4, bytes, 4);
        }
    }
    return {surface, SDL_FreeSurface};
}

void ApplyWindowIcon(SDL_Window* window) {
    if (!window) return;
    // SDL keeps its own copy, so the surface can be freed when this statement ends.
    if (const auto surface = WindowIconSurface()) SDL_SetWindowIcon(window, surface.get());
}

}  // namespace platform
