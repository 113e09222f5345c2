/*
 * Keeps rendered text lines in one process-wide map, so a label drawn again reuses its texture.
 * Get stamps the entry it returns with the current tick; EndFrame advances that tick and evicts
 * entries by their stamps, and Clear drops whatever is left. An entry also records the renderer
 * generation it was made under, because a texture cannot outlive its renderer.
 */
#include "platform/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/font_library.h"
#include "platform/video.h"

namespace platform {
namespace {

struct Entry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
    std::uint64_t generation = 0;
};

struct Cache {
    std::unordered_map<std::string, Entry> entries;
    std::uint64_t tick = 1;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The text goes last, after the '|', so it may hold any character without clashing with the
// numbers: "Go" at 24 pixels, bold, outline 2 gives "24b2|Go".
std::string KeyOf(const std::string& line, int px, bool bold, int outline) {
    std::string key;
    key.reserve(line.size() + 16);
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    key += std::to_string(outline);
    key += '|';
    key += line;
    return key;
}

void Free(Entry& e) {
    // A texture of an earlier renderer died with it.
    if (e.tex.texture && e.generation == Video::Generation()) SDL_DestroyTexture(e.tex.texture);
    e.tex.texture = nullptr;
}

}  // namespace

const TextTexture* TextCache::Get(const std::string& line, int pixelSize, bool bold, int outlinePx) {
    if (line.empty()) return nullptr;
    SDL_Renderer* renderer = Video::renderer();
    if (!renderer) return nullptr;
    Cache& c = TheCache();
    const std::string key = KeyOf(line, pixelSize, bold, outlinePx);
    if (auto it = c.entries.find(key); it != c.entries.end()) {
        if (it->second.generation == Video::Generation()) {
            it->second.lastUsed = c.tick;
            return &it->second.tex;
        }
        // Made under an earlier renderer: the entry is erased without destroying its texture, then
        // rendered anew below.
        c.entries.erase(it);
    }
    TTF_Font* font = FontLibrary::Get(pixelSize, bold, outlinePx);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    Entry e;
    e.tex = {texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    e.lastUsed = c.tick;
    e.generation = Video::Generation();
    auto [it, inserted] = c.entries.insert_or_assign(key, e);
    // Pointers to unordered_map elements survive a rehash, so later Get calls in the same frame
    // leave this one usable.
    return &it->second.tex;
}

void TextCache::EndFrame() {
    Cache& c = TheCache();
    ++c.tick;
    // Sweeps on every 30th tick, or at once when over the limit. An entry last used at tick 10
    // passes the idle limit at 131 and normally goes at 150.
    if (c.tick % 30 != 0 && c.entries.size() <= kMaxEntries) return;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        if (c.tick - it->second.lastUsed > static_cast<std::uint64_t>(kMaxIdleFrames)) {
            Free(it->second);
            it = c.entries.erase(it);
        } else {
            ++it;
        }
    }
    if (c.entries.size() <= kMaxEntries) return;
    // Still too many in use at once: drop the least recently used.
    std::vector<std::pair<std::uint64_t, std::string>> byAge;
    byAge.reserve(c.entries.size());
    for (const auto& [key, e] : c.entries) byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end());
    // With 800 entries, the 32 with the oldest stamps go; equal stamps fall back to key order.
    const size_t excess = c.entries.size() - kMaxEntries;
    for (size_t i = 0; i < excess; ++i) {
        auto it = c.entries.find(byAge[i].second);
        Free(it->second);
        c.entries.erase(it);
    }
}

void TextCache::Clear() {
    Cache& c = TheCache();
    for (auto& [key, e] : c.entries) Free(e);
    c.entries.clear();
}

std::size_t TextCache::Size() { return TheCache().entries.size(); }

}  // namespace platform
