/*
 * Looks up a preset by colour count, so 4 colours read entry 2.
 */
#include "generation/bubble_change_preset.h"

namespace bubbles {

BubblePresetRef BubbleChangePreset::GetPreset(int _countBubble) const {
    if (_countBubble < 2 || _countBubble > 6) return nullptr;
    return _presets[static_cast<size_t>(_countBubble - 2)];
}

}  // namespace bubbles
