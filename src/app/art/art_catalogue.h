#pragma once
// Every sprite the game shows, drawn in code on first use. Names:
//   bubble_0..bubble_5, bubble_{k}_pop_{i}, figure_{k}_pop_{i} (i = 0..5), bubble_highlight,
//   bomb, bomb_pop_{i}, star_bubble, avatar_0..avatar_4, rank_0..rank_3 (bronze..diamond),
//   background, panel, button, button_pressed, slider_track, slider_fill, slider_knob,
//   toggle_on, toggle_off, icon_clock, icon_star, input_field, arcade_well, arcade_launcher.
// Scale: bubble pictures are 1 world unit across (128 px at 128 px/unit); pops, bomb pops and the
// highlight use the same scale but are larger canvases centred on the bubble. Avatars and badges
// are 1 unit (256 px). The background and UI pieces use 96 px/unit, i.e. 1:1 screen pixels when
// the camera shows 10 units over the 960 px window height.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image.h"

namespace art {

std::string BubbleSpriteName(int colorIndex);                // "bubble_3"
std::string BubblePopSpriteName(int colorIndex, int frame);  // "bubble_3_pop_2"
std::string FigurePopSpriteName(int colorIndex, int frame);  // "figure_3_pop_2"

class ArtCatalogue {
  public:
    // Built on the first call (well under a second); not thread-safe.
    static const ArtCatalogue& Get();

    platform::SpriteRef Find(const std::string& name) const;  // nullptr when absent
    std::vector<platform::SpriteRef> All() const;             // bubbles first, then board, profile, UI

  private:
    ArtCatalogue();
    void Add(std::string name, platform::Image image, float pixelsPerUnit);

    std::vector<platform::SpriteRef> sprites_;
    std::unordered_map<std::string, platform::SpriteRef> byName_;
};

}  // namespace art
