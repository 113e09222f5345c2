#pragma once
// A sound channel on a scene object: one clip, played, looped, stopped and turned up or down from game code.
#include "platform/audio_clip.h"
#include "platform/game_object.h"

namespace platform {

class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipRef& clip() const { return clip_; }
    // Never starts playback; replacing the clip of a playing source stops it.
    void SetClip(AudioClipRef clip);
    bool loop() const { return loop_; }
    // Read by Play; a sound already playing keeps the looping it started with.
    void SetLoop(bool value) { loop_ = value; }
    float volume() const { return volume_; }
    // 0..1 (clamped); applies at once, also while playing.
    void SetVolume(float value);
    // Plays the clip each time the source becomes enabled and active, its first time included.
    bool playOnAwake = false;

    // Plays the clip from its beginning, cutting off what this source played. No effect without a clip,
    // or while the source is disabled or its object inactive.
    void Play();
    void Stop();
    // True while the clip is audible: a one-shot until its end, a looping clip until Stop.
    bool isPlaying() const;
    // The backend channel this source owns, -1 until it first plays; kept for the source's lifetime.
    int channel() const { return HasChannel() ? channel_ : -1; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool HasChannel() const;
    void ReleaseChannel();

    AudioClipRef clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    int channel_ = -1;
    int generation_ = 0;  // Audio::Generation() the channel was taken from
};

}  // namespace platform
