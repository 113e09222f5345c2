#pragma once
// Rendered text lines as white textures, tinted when drawn, so a label costs one SDL_ttf render until
// it changes. Entries unused for a while are evicted; everything goes with the renderer.
#include <cstddef>
#include <string>

struct SDL_Texture;

namespace platform {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;   // texture pixels
    int height = 0;  // texture pixels
};

class TextCache {
  public:
    // One line of UTF-8 text at this pixel size; null for an empty line, without a renderer or font.
    // The texture stays valid until the next EndFrame, Clear or Video::Shutdown.
    static const TextTexture* Get(const std::string& line, int pixelSize, bool bold, int outlinePx = 0);
    // Ages the entries; those unused for kMaxIdleFrames frames are freed.
    static void EndFrame();
    // Frees every texture (called while the renderer still exists).
    static void Clear();
    static std::size_t Size();

    static constexpr int kMaxIdleFrames = 120;
    static constexpr std::size_t kMaxEntries = 768;
};

}  // namespace platform
