#pragma once
// Plays one looping background track on its own channel and any number of short effects at once, each on a
// free effect channel. Channels are AudioSource components on the mixer's object, created on demand and
// reused once their effect has finished. Volumes come from the stored settings "SoundBack" and "SoundSFX".
#include <vector>

#include "platform/audio_clip.h"
#include "platform/audio_source.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace shell {

class SoundsMixer : public platform::Component {
  public:
    static constexpr const char* kBackgroundVolumeKey = "SoundBack";
    static constexpr const char* kEffectsVolumeKey = "SoundSFX";
    static constexpr float kVolumePollSec = 0.05f;

    // Stored volume, 0..1; 1.0 while the key is absent.
    static float BackgroundVolume();
    static float EffectsVolume();

    // Plays clip once on the first free effect channel, creating one when all are busy.
    void PlaySoundOnce(const platform::AudioClipRef& clip);
    // The background channel: created when absent; a clip it already holds plays on untouched.
    void PlaySound(const platform::AudioClipRef& clip, bool loop);
    // True when an effect channel holds clip.
    bool CheckPlaySound(const platform::AudioClipRef& clip) const;
    // Stops the first effect channel holding clip and frees it; the background channel is left alone.
    void StopSound(const platform::AudioClipRef& clip);
    // Stops every routine of the mixer (finish waits and the volume poll) and destroys every effect channel.
    void ClearChannels();
    // A new effect channel at the stored effects volume, appended to the list.
    platform::AudioSource& CreateChannel();
    // Starts the volume poll; it runs until the next ClearChannels.
    void StartCheckVolume();

    // Waits while the channel plays, then clears its clip, which frees it.
    platform::Routine WaitingFinishSoundTimer(platform::Ref<platform::AudioSource> channel);
    // Every kVolumePollSec, from kVolumePollSec on: every channel takes its stored volume.
    platform::Routine CheckVolume();

    // Effect channels in creation order, and the background channel (not alive until the first track).
    const std::vector<platform::Ref<platform::AudioSource>>& channels() const { return _channelAudioSources; }
    const platform::Ref<platform::AudioSource>& backgroundSource() const { return _backgroundSource; }

  private:
    std::vector<platform::Ref<platform::AudioSource>> _channelAudioSources;
    platform::Ref<platform::AudioSource> _backgroundSource;
};

}  // namespace shell
