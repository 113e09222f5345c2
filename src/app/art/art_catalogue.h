#pragma once
// Every sprite the game shows, drawn in code. Names:
//   bubble_0..bubble_5, bubble_{k}_pop_{i}, figure_{k}_pop_{i} (i = 0..5), bubble_highlight,
//   bomb, bomb_pop_{i}, star_bubble, avatar_0..avatar_4, rank_0..rank_3 (bronze..diamond),
//   background, panel, button, button_pressed, slider_track, slider_fill, slider_knob,
//   toggle_on, toggle_off, icon_clock, icon_star, icon_gear, input_field, and for the gun game aim_dot,
//   launcher, ceiling, rail, danger_line; for the arcade arcade_well, arcade_launcher.
// Scale: bubble pictures are 1 world unit across (128 px at 128 px/unit); pops, bomb pops and the
// highlight use the same scale but are larger canvases centred on the bubble. Avatars and badges
// are 1 unit (256 px). The background and UI pieces use 96 px/unit, i.e. 1:1 screen pixels when
// the camera shows 10 units over the 960 px window height.
//
// The catalogue only names its sprites; each picture is made on first use (Sprite::Picture) or ahead of
// it by background workers, whichever comes first, and kept in the user's cache folder, so a later start
// reads it instead of drawing it again.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "platform/image_cache.h"

namespace art {

class Canvas;

std::string BubbleSpriteName(int colorIndex);                // "bubble_3"
std::string BubblePopSpriteName(int colorIndex, int frame);  // "bubble_3_pop_2"
std::string FigurePopSpriteName(int colorIndex, int frame);  // "figure_3_pop_2"

class ArtCatalogue {
  public:
    // Raised whenever a picture changes how it is drawn, so no start reads a cached picture of an older look.
    static constexpr int kRevision = 3;

    // Made on the first call, in well under a millisecond (no picture is drawn then); frame loop only.
    static const ArtCatalogue& Get();
    // Has the workers make the named pictures ahead of their first use now, and every other one once the
    // first frame is on screen, at low priority (BackgroundJobs::PostLater). Once per run; frame loop only.
    void MakeAhead(const std::vector<std::string>& firstScreen) const;

    platform::SpriteRef Find(const std::string& name) const;  // nullptr when absent
    std::vector<platform::SpriteRef> All() const;             // first screen first, then game, profile, UI
    // Whether the named pictures are made (unknown names count as made). makeNow makes the missing
    // ones here first, so a run that must repeat to the frame never waits on a worker's pace.
    bool Made(const std::vector<std::string>& names, bool makeNow) const;

    // The cache key of a sprite: the program's version, the art's revision, the sprite and its scale.
    static std::string CacheKey(const std::string& name, float pixelsPerUnit);

  private:
    ArtCatalogue();
    void Add(std::string name, float pixelsPerUnit, std::function<Canvas()> draw);
    void AddImage(std::string name, float pixelsPerUnit, std::function<platform::Image()> draw);

    platform::ImageCache cache_;
    std::vector<platform::SpriteRef> sprites_;
    std::unordered_map<std::string, platform::SpriteRef> byName_;
};

}  // namespace art
