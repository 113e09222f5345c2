#pragma once
// A CPU-side RGBA picture: what the procedural art draws and the renderer uploads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DeferredImage;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row-major, top row first, straight (non-premultiplied) alpha

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A named picture as the scene data refers to it. pixelsPerUnit maps its pixels to world units.
struct Sprite {
    std::string name;
    // Null while a deferred picture has not been asked for; Picture() fills it. Frame loop only.
    mutable std::shared_ptr<const Image> image;
    float pixelsPerUnit = 100.0f;
    // Makes the picture on first use, when it is made on demand (drawn in code, read from a cache).
    std::shared_ptr<DeferredImage> deferred;

    // The picture, made now when it is deferred and not yet made; null when there is none.
    const Image* Picture() const;
    // Renderer-side cache slot; the renderer owns what it points to.
    mutable std::shared_ptr<void> textureCache;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform
