#include "sound/sound_global_volume.h"

#include "platform/prefs.h"
#include "platform/ui/slider.h"
#include "sound/sounds_mixer.h"

namespace shell {

void SoundGlobalVolume::Start() {
    // Without notifying: UpdateVolue on the first slider would store the second one's unloaded value.
    if (_musics) _musics->SetValueWithoutNotify(SoundsMixer::BackgroundVolume());
    if (_sounds) _sounds->SetValueWithoutNotify(SoundsMixer::EffectsVolume());
}

void SoundGlobalVolume::UpdateVolue() {
    if (_musics) platform::Prefs::SetFloat(SoundsMixer::kBackgroundVolumeKey, _musics->value());
    if (_sounds) platform::Prefs::SetFloat(SoundsMixer::kEffectsVolumeKey, _sounds->value());
}

}  // namespace shell
