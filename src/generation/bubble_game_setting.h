#pragma once
// The scene's settings holder: which bubble and grid presets are in use, the motion values and the
// smallest group that may be popped.
#include <memory>

#include "generation/bubble_change_preset.h"
#include "generation/bubble_preset.h"
#include "generation/bubble_settings_preset.h"
#include "generation/grid_preset.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleGameSetting : public platform::Component {
  public:
    static inline platform::Ref<BubbleGameSetting> Instance;

    BubblePresetRef _currentBubblePreset;
    GridPresetRef _currentGridPreset;
    BubbleSettingsPreset CurrentBubbleSettingsPreset;
    platform::Ref<BubbleChangePreset> _bubbleChangePreset;
    int NeedSelectBubble = 2;

    // Registers (or removes a duplicate holder's object), then applies the stored number of colours.
    void Awake() override;
};

}  // namespace bubbles
