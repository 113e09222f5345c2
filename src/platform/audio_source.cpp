/*
 * Plays one clip on a backend channel taken at the first Play and kept until the source is
 * destroyed. Each use of the channel depends on HasChannel, which compares generations, so a
 * channel number from a closed device is not passed to the new backend; the next Play takes a
 * fresh one.
 */
#include "platform/audio_source.h"

#include "platform/audio.h"
#include "platform/math.h"

namespace platform {

AudioSource::~AudioSource() {
    // Covers a source removed before it ever woke, which gets no OnDestroy.
    ReleaseChannel();
}

void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float value) {
    volume_ = Clamp01(value);
    if (HasChannel()) Audio::Backend().SetVolume(channel_, volume_);
}

void AudioSource::Play() {
    if (IsDestroyed() || !isActiveAndEnabled() || !clip_) return;
    if (!HasChannel()) {
        channel_ = Audio::Backend().AcquireChannel();
        generation_ = Audio::Generation();
    }
    Audio::Backend().Play(channel_, clip_, loop_, volume_);
}

void AudioSource::Stop() {
    if (HasChannel()) Audio::Backend().Stop(channel_);
}

bool AudioSource::isPlaying() const { return HasChannel() && Audio::Backend().IsPlaying(channel_); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseChannel(); }

bool AudioSource::HasChannel() const { return channel_ >= 0 && generation_ == Audio::Generation(); }

void AudioSource::ReleaseChannel() {
    if (HasChannel()) Audio::Backend().ReleaseChannel(channel_);
    // With -1 a second release does nothing, which matters because the destructor runs after
    // OnDestroy.
    channel_ = -1;
}

}  // namespace platform
