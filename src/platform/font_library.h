#pragma once
// The game's fonts (DejaVu Sans, regular and bold) opened once per pixel size with SDL_ttf. Fonts do not
// depend on the renderer, so text can be measured headless and before a window exists.
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace platform {

class FontLibrary {
  public:
    // A font of this pixel size (clamped to 1..512), or null when the font file cannot be opened (logged
    // once). outlinePx > 0 gives the outlined variant. The library owns it until Shutdown.
    static TTF_Font* Get(int pixelSize, bool bold, int outlinePx = 0);
    // Width in pixels of a UTF-8 string at this size; 0 when there is no font.
    static int MeasureWidth(std::string_view text, int pixelSize, bool bold);
    // Distance between baselines of consecutive lines, pixels.
    static int LineSkip(int pixelSize, bool bold);
    // Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf; $BUBBLES_FONT_DIR overrides the system one.
    static std::string FontDirectory();
    // Closes every font. Safe to call twice.
    static void Shutdown();
};

}  // namespace platform
