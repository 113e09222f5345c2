#pragma once
// Bubble presets by number of colours: entry i holds the preset with i + 2 colours.
#include <array>

#include "generation/bubble_preset.h"
#include "platform/game_object.h"

namespace bubbles {

class BubbleChangePreset : public platform::Component {
  public:
    std::array<BubblePresetRef, 5> _presets{};

    // The preset with _countBubble colours (2 ... 6); nothing otherwise.
    BubblePresetRef GetPreset(int _countBubble) const;
};

}  // namespace bubbles
