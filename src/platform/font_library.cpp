/*
 * Opens fonts on demand and keeps them in a map by pixel size, weight and outline, so a repeated
 * request returns the same font. Measuring goes through Get, which starts SDL_ttf when needed, and
 * Shutdown resets everything so that a later Get starts afresh. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "platform/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/log.h"

namespace platform {
namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

struct Library {
    bool ttfReady = false;
    // Shared by engine and file failures: after the first message both stay silent until Shutdown.
    bool reportedMissing = false;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
};

Library& Lib() {
    // Never destroyed: the open fonts stay reachable until Shutdown, instead of leaking at exit.
    static Library* lib = new Library;
    return *lib;
}

bool EnsureTtf(Library& lib) {
    if (lib.ttfReady) return true;
    if (TTF_Init() != 0) {
        if (!lib.reportedMissing) LogError(std::string("Font engine init failed: ") + TTF_GetError());
        lib.reportedMissing = true;
        return false;
    }
    lib.ttfReady = true;
    return true;
}

}  // namespace

std::string FontLibrary::FontDirectory() {
    if (const char* dir = std::getenv("BUBBLES_FONT_DIR"); dir && *dir) return dir;
    return kSystemFontDir;
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold, int outlinePx) {
    Library& lib = Lib();
    if (!EnsureTtf(lib)) return nullptr;
    // Clamped before the key is built, so sizes 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    outlinePx = std::clamp(outlinePx, 0, 64);
    const auto key = std::make_tuple(pixelSize, bold, outlinePx);
    if (auto it = lib.fonts.find(key); it != lib.fonts.end()) return it->second;
    const std::string path = FontDirectory() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (!lib.reportedMissing) LogError("Font not found: " + path + ": " + TTF_GetError());
        lib.reportedMissing = true;
        // The failure is not cached, so the next call tries the file again.
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the font object itself, which is why outlined variants need
    // their own entries.
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
    lib.fonts.emplace(key, font);
    return font;
}

int FontLibrary::MeasureWidth(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) return 0;
    TTF_Font* font = Get(pixelSize, bold);
    if (!font) return 0;
    int w = 0, h = 0;
    // A string_view need not end in a null, which TTF_SizeUTF8 relies on.
    const std::string s(text);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontLibrary::LineSkip(int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

void FontLibrary::Shutdown() {
    Library& lib = Lib();
    // Fonts must be closed before TTF_Quit, and pointers handed out by Get are invalid from here
    // on.
    for (auto& [key, font] : lib.fonts) TTF_CloseFont(font);
    lib.fonts.clear();
    if (lib.ttfReady) TTF_Quit();
    lib.ttfReady = false;
    lib.reportedMissing = false;
}

}  // namespace platform
