#pragma once
// A CPU-side RGBA picture: what the procedural art draws and the renderer uploads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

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
    std::shared_ptr<const Image> image;
    float pixelsPerUnit = 100.0f;
    // Renderer-side cache slot; the renderer owns what it points to.
    mutable std::shared_ptr<void> textureCache;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform
