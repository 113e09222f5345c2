#include "generation/bubble_game_setting.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGameSetting::Awake() {
    platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Object);
    if (!_bubbleChangePreset.alive()) _bubbleChangePreset = GetComponent<BubbleChangePreset>();
    if (!platform::Prefs::HasKey("bubbleCount") || !_bubbleChangePreset.alive()) return;
    const int count = platform::Prefs::GetInt("bubbleCount");
    // A stored count without a preset keeps the scene's preset, so the board can still be drawn.
    if (BubblePresetRef preset = _bubbleChangePreset->GetPreset(count)) {
        _currentBubblePreset = std::move(preset);
        return;
    }
    platform::LogWarning("bubbleCount " + std::to_string(count) +
                         " has no bubble preset; the scene's preset is kept");
}

}  // namespace bubbles
