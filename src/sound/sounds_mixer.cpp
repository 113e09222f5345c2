/*
 * Plays effects on a pool of audio sources and the background track on a separate one. An effect
 * channel counts as busy while it holds a clip, so clearing the clip is what returns it to the
 * pool; WaitingFinishSoundTimer does this when playback ends and StopSound does it early. The
 * finish waits and the volume poll are routines of this component, and ClearChannels stops them
 * all together.
 */
#include "sound/sounds_mixer.h"

#include "platform/prefs.h"
#include "platform/world.h"

namespace shell {

using platform::AudioClipRef;
using platform::AudioSource;
using platform::Ref;

float SoundsMixer::BackgroundVolume() { return platform::Prefs::GetFloat(kBackgroundVolumeKey, 1.0f); }

float SoundsMixer::EffectsVolume() { return platform::Prefs::GetFloat(kEffectsVolumeKey, 1.0f); }

void SoundsMixer::PlaySoundOnce(const AudioClipRef& clip) {
    AudioSource* channel = nullptr;
    for (const auto& candidate : _channelAudioSources) {
        // Looks at the clip, not at isPlaying, so a finished channel becomes free only once its
        // wait has cleared it.
        if (candidate && !candidate->clip()) {
            channel = candidate.get();
            break;
        }
    }
    if (!channel) channel = &CreateChannel();
    channel->SetClip(clip);
    channel->SetLoop(false);
    channel->Play();
    StartRoutine(WaitingFinishSoundTimer(Ref<AudioSource>(channel)));
}

void SoundsMixer::PlaySound(const AudioClipRef& clip, bool loop) {
    if (!_backgroundSource) _backgroundSource = Ref<AudioSource>(&gameObject().AddComponent<AudioSource>());
    // Asking again for the current track must not restart it from the beginning; the loop flag and
    // volume are left as they are too.
    if (_backgroundSource->clip() == clip) return;
    _backgroundSource->SetClip(clip);
    _backgroundSource->SetLoop(loop);
    _backgroundSource->SetVolume(BackgroundVolume());
    _backgroundSource->Play();
}

bool SoundsMixer::CheckPlaySound(const AudioClipRef& clip) const {
    for (const auto& channel : _channelAudioSources) {
        if (channel && channel->clip() == clip) return true;
    }
    return false;
}

void SoundsMixer::StopSound(const AudioClipRef& clip) {
    for (const auto& channel : _channelAudioSources) {
        if (!channel || channel->clip() != clip) continue;
        channel->Stop();
        channel->SetClip(nullptr);
        // Stops at the first match, so if the same effect sounds on two channels the second plays
        // on.
        return;
    }
}

void SoundsMixer::ClearChannels() {
    // Ends the finish waits before their channels are destroyed.
    StopAllRoutines();
    for (const auto& channel : _channelAudioSources) {
        if (!channel) continue;
        // Removal waits for the end of the frame; the effect is cut off now.
        channel->Stop();
        platform::Destroy(channel.get());
    }
    // Destroyed channels must leave the list, or later searches would still go through their
    // handles; the next effect creates a new channel.
    _channelAudioSources.clear();
}

AudioSource& SoundsMixer::CreateChannel() {
    auto& channel = gameObject().AddComponent<AudioSource>();
    channel.SetVolume(EffectsVolume());
    _channelAudioSources.emplace_back(&channel);
    return channel;
}

void SoundsMixer::StartCheckVolume() { StartRoutine(CheckVolume()); }

platform::Routine SoundsMixer::WaitingFinishSoundTimer(Ref<AudioSource> channel) {
    // By reference: the handle lives in this routine's frame, which outlives every test of the predicate,
    // and g++ 12 may destroy a co_await operand's temporaries twice, so they must own nothing.
    co_await platform::While([&channel] { return channel && channel->isPlaying(); });
    // The channel may have gone during the wait, which also ends the predicate, so the handle is
    // tested again.
    if (channel) channel->SetClip(nullptr);
}

platform::Routine SoundsMixer::CheckVolume() {
    // Has no exit of its own and ends when the mixer's routines are stopped. Waiting first means a
    // change of the stored volume is picked up within about 0.05 seconds, not at once.
    while (true) {
        co_await platform::Wait(kVolumePollSec);
        if (_backgroundSource) _backgroundSource->SetVolume(BackgroundVolume());
        const float effects = EffectsVolume();
        for (const auto& channel : _channelAudioSources) {
            if (channel) channel->SetVolume(effects);
        }
    }
}

}  // namespace shell
