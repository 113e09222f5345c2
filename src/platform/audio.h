#pragma once
// The sound device: SDL_mixer when a device opens, otherwise a silent backend that keeps the same
// observable state on game time, so headless runs and tests see the game behave exactly as with sound.
#include <memory>

#include "platform/audio_clip.h"

namespace platform {

// What AudioSource needs from a device. A channel is one voice; each source owns one for its lifetime.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // A channel for one caller alone until ReleaseChannel; the channel count grows on demand.
    virtual int AcquireChannel() = 0;
    // Stops the channel and lets a later AcquireChannel hand it out again.
    virtual void ReleaseChannel(int channel) = 0;

    // Plays clip from its start on channel, replacing whatever the channel played. volume 0..1.
    // A null or empty clip leaves the channel stopped.
    virtual void Play(int channel, const AudioClipRef& clip, bool loop, float volume) = 0;
    virtual void Stop(int channel) = 0;
    // Applies at once, also while playing. volume 0..1.
    virtual void SetVolume(int channel, float volume) = 0;
    // True while the channel is audible: a one-shot until its end, a loop until Stop.
    virtual bool IsPlaying(int channel) const = 0;
    // The gain the mixer applies to the channel now, 0..1, master volume included.
    virtual float AppliedVolume(int channel) const = 0;

    // Scales every channel, 0..1; applies at once.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    virtual bool IsSilent() const = 0;
};

class Audio {
  public:
    // Opens the device (44.1 kHz stereo, 16-bit). With silent, or when no device opens, sound is silent
    // (a warning is logged for the missing device). Calling it again re-opens from scratch.
    static void Init(bool silent);
    // Stops everything, frees the clips' mixer chunks and closes the device. Safe to call twice.
    static void Shutdown();
    static bool IsSilent();

    // The backend sources play on; before Init this is a silent one, so components work without a device.
    static AudioBackend& Backend();
    // Bumped by Init and Shutdown: channels taken from an earlier backend are no longer valid.
    static int Generation();

    // 0..1, applied to every channel at once; kept across Init.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    // Holds every playing sound where it is (a hidden browser page), and lets them go on.
    static void SetPaused(bool paused);
};

}  // namespace platform
