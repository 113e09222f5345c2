/*
 * Hooks one click handler to a list of buttons and unhooks it on destruction. subscribed_ records
 * the buttons actually hooked, so OnDestroy reaches them even if Buttons has changed since.
 */
#include "sound/sound_button.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/world.h"
#include "sound/sounds_play.h"

namespace shell {

void SoundButton::Start() {
    if (!_soundPlay) _soundPlay = platform::Ref<SoundsPlay>(platform::FindObjectOfType<SoundsPlay>());
    AddSoundOnButtonsClick();
}

void SoundButton::OnDestroy() {
    for (const auto& button : subscribed_) {
        if (button) button->onClick.Remove(this, &SoundButton::PlayClickSound);
    }
    subscribed_.clear();
}

void SoundButton::AddSoundOnButtonsClick() {
    for (const auto& button : Buttons) {
        if (!button) continue;
        button->onClick.Add(this, &SoundButton::PlayClickSound);
        subscribed_.push_back(button);
    }
}

// Only extends the list, skipping buttons already in it; a button found here stays silent until
// AddSoundOnButtonsClick runs, as Start does.
void SoundButton::FindButtons() {
    for (auto* button : platform::FindObjectsOfType<platform::Button>(true)) {
        const bool listed =
            std::any_of(Buttons.begin(), Buttons.end(), [button](const auto& b) { return b == button; });
        if (!listed) Buttons.emplace_back(button);
    }
}

void SoundButton::PlayClickSound() {
    if (_soundPlay) _soundPlay->PlaySound(kClickSound);
}

}  // namespace shell
