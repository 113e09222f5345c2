/*
 * Plays clips on numbered channels through one of two backends: SDL_mixer on a real device, or a
 * silent one that times clips by the game clock. One process-wide state owns the backend and the
 * master volume, and falls back to the silent backend when a caller needs one and none exists.
 * Both backends keep channel ownership in a ChannelTable. A generation number marks each device
 * session, so samples converted for one session are not reused in another.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/quiet_stderr.h"
#include "platform/time.h"

namespace platform {
namespace {

constexpr int kDeviceFrequency = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceChunkSize = 1024;
constexpr int kInitialMixerChannels = 16;
// Matches the frame loop's tolerance so a clip ends in the same frame a Wait of its length resumes.
constexpr double kEndToleranceSec = 1e-6;

bool HasSound(const AudioClipRef& clip) { return clip && clip->LengthSec() > 0.0f; }

// Channel bookkeeping shared by both backends: ownership, free list, the volume asked for, and the clip
// held while it may still be mixed.
struct ChannelTable {
    // volume is the value before master scaling, so a change of master volume can be applied to it
    // again. The started fields serve the silent backend; the mixer backend asks SDL_mixer
    // instead.
    struct Slot {
        bool inUse = false;
        float volume = 1.0f;
        AudioClipRef clip;
        bool loop = false;
        bool started = false;
        double startedAtSec = 0.0;
    };

    std::vector<Slot> slots;
    std::vector<int> freeList;

    // The channel released last is reused first, and the table grows only when none is free. With
    // 0, 1 and 2 taken and 1 released, the next two calls give 1 and 3. Growth may move the slots,
    // so a pointer from Find must not be kept across this call.
    int Acquire() {
        int channel = 0;
        if (!freeList.empty()) {
            channel = freeList.back();
            freeList.pop_back();
        } else {
            channel = static_cast<int>(slots.size());
            slots.emplace_back();
        }
        slots[channel] = Slot{};
        slots[channel].inUse = true;
        return channel;
    }

    bool Release(int channel) {
        // Find refuses a channel that is not in use, so a second release cannot put it on the free
        // list twice and give it to two owners.
        Slot* slot = Find(channel);
        if (!slot) return false;
        *slot = Slot{};
        freeList.push_back(channel);
        return true;
    }

    Slot* Find(int channel) {
        if (channel < 0 || channel >= static_cast<int>(slots.size()) || !slots[channel].inUse) return nullptr;
        return &slots[channel];
    }
    const Slot* Find(int channel) const { return const_cast<ChannelTable*>(this)->Find(channel); }
};

// Plays nothing, but a clip "sounds" for exactly its length in game time, so is-playing reads as on a device.
class SilentBackend final : public AudioBackend {
  public:
    int AcquireChannel() override { return table_.Acquire(); }
    void ReleaseChannel(int channel) override { table_.Release(channel); }

    void Play(int channel, const AudioClipRef& clip, bool loop, float volume) override {
        auto* slot = table_.Find(channel);
        if (!slot) return;
        slot->volume = Clamp01(volume);
        slot->loop = loop;
        // A null or empty clip still replaces the one before, and the channel then reads as not
        // playing. started therefore implies a clip, which IsPlaying relies on.
        slot->started = HasSound(clip);
        slot->clip = slot->started ? clip : nullptr;
        slot->startedAtSec = Time::timeAsDouble();
    }

    void Stop(int channel) override {
        auto* slot = table_.Find(channel);
        if (!slot) return;
        slot->started = false;
        slot->clip = nullptr;
    }

    void SetVolume(int channel, float volume) override {
        if (auto* slot = table_.Find(channel)) slot->volume = Clamp01(volume);
    }

    bool IsPlaying(int channel) const override {
        const auto* slot = table_.Find(channel);
        if (!slot || !slot->started) return false;
        if (slot->loop) return true;
        const double endSec = slot->startedAtSec + slot->clip->LengthSec();
        // A 1.5 s clip started at 10.0 ends at 11.5; at 11.4999995 it already counts as finished,
        // being within the tolerance.
        return Time::timeAsDouble() + kEndToleranceSec < endSec;
    }

    float AppliedVolume(int channel) const override {
        const auto* slot = table_.Find(channel);
        return slot ? slot->volume * master_ : 0.0f;
    }

    void SetMasterVolume(float volume) override { master_ = Clamp01(volume); }
    float MasterVolume() const override { return master_; }
    bool IsSilent() const override { return true; }

  private:
    ChannelTable table_;
    float master_ = 1.0f;
};

// The clip converted to the device format, owned by the clip's cache slot.
struct CachedChunk {
    Mix_Chunk* chunk = nullptr;
    int generation = 0;  // the device session it was made for; a format may differ in the next one
    ~CachedChunk() {
        // Also halts any channel still mixing it.
        if (chunk) Mix_FreeChunk(chunk);
    }
};

class MixerBackend final : public AudioBackend {
  public:
    MixerBackend(int generation, int frequency, Uint16 format, int channels)
        : generation_(generation), frequency_(frequency), format_(format), channels_(channels) {
        EnsureMixerChannels(kInitialMixerChannels);
    }

    ~MixerBackend() override {
        // The order matters: mixing stops, the slots let go of their clips, the remaining
        // converted chunks are freed, and only then does the device close.
        Mix_HaltChannel(-1);
        table_.slots.clear();
        // Clips owned elsewhere outlive the backend and lose just their converted copy. The list
        // holds weak references so that it does not keep clips alive itself.
        for (auto& weak : cachedClips_)
            if (auto clip = weak.lock()) clip->backendCache.reset();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int AcquireChannel() override {
        const int channel = table_.Acquire();
        // Table index and mixer channel number are the same, so channel 16 needs 17 mixer
        // channels.
        EnsureMixerChannels(channel + 1);
        Mix_HaltChannel(channel);
        return channel;
    }

    void ReleaseChannel(int channel) override {
        // Tested before halting, because SDL_mixer takes -1 as every channel and would silence
        // them all.
        if (!table_.Find(channel)) return;
        Mix_HaltChannel(channel);
        table_.Release(channel);
    }

    void Play(int channel, const AudioClipRef& clip, bool loop, float volume) override {
        auto* slot = table_.Find(channel);
        if (!slot) return;
        slot->volume = Clamp01(volume);
        slot->loop = loop;
        // The old sound stops before its clip is let go, since that may free the chunk being
        // mixed.
        Mix_HaltChannel(channel);
        slot->clip = nullptr;
        Mix_Chunk* chunk = ChunkFor(clip);
        // Set before playback, so the clip starts at the right loudness, and also when there is no
        // chunk to play.
        Mix_Volume(channel, ToMixerVolume(slot->volume));
        if (!chunk) return;
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            LogWarning(std::string("Audio clip could not be played: ") + clip->name);
            return;
        }
        // Kept so the chunk outlives its playback even if every other owner drops the clip.
        slot->clip = clip;
    }

    void Stop(int channel) override {
        auto* slot = table_.Find(channel);
        if (!slot) return;
        Mix_HaltChannel(channel);
        slot->clip = nullptr;
    }

    void SetVolume(int channel, float volume) override {
        auto* slot = table_.Find(channel);
        if (!slot) return;
        slot->volume = Clamp01(volume);
        Mix_Volume(channel, ToMixerVolume(slot->volume));
    }

    // The table is asked first, because Mix_Playing(-1) would count the sounds on all channels.
    bool IsPlaying(int channel) const override { return table_.Find(channel) && Mix_Playing(channel) != 0; }

    float AppliedVolume(int channel) const override {
        if (!table_.Find(channel)) return 0.0f;
        // A volume of -1 only queries. The result carries the mixer's rounding: 0.3 at master 0.5
        // becomes 19 of 128, about 0.148, where the silent backend reports 0.15.
        return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    }

    void SetMasterVolume(float volume) override {
        master_ = Clamp01(volume);
        for (int ch = 0; ch < static_cast<int>(table_.slots.size()); ++ch)
            if (table_.slots[ch].inUse) Mix_Volume(ch, ToMixerVolume(table_.slots[ch].volume));
    }
    float MasterVolume() const override { return master_; }
    bool IsSilent() const override { return false; }

  private:
    int ToMixerVolume(float volume) const {
        return static_cast<int>(std::lround(Clamp01(volume) * master_ * MIX_MAX_VOLUME));
    }

    void EnsureMixerChannels(int needed) {
        if (needed <= mixerChannels_) return;
        // At least doubles, so a growing number of sources seldom reallocates: the constructor's
        // request gives 16, and needing 17 then gives 32.
        mixerChannels_ = std::max(needed, mixerChannels_ * 2);
        Mix_AllocateChannels(mixerChannels_);
        // Reserved so a stray "any free channel" play can never cut off a source's sound.
        Mix_ReserveChannels(mixerChannels_);
    }

    // Converts once per clip and device session; later plays reuse the cached chunk.
    Mix_Chunk* ChunkFor(const AudioClipRef& clip) {
        if (!HasSound(clip)) return nullptr;
        // A chunk from another device session does not match and is converted afresh from the
        // clip's own samples.
        if (auto cached = std::static_pointer_cast<CachedChunk>(clip->backendCache);
            cached && cached->generation == generation_)
            return cached->chunk;

        // SDL_AudioCVT, as SDL_mixer converts WAVs: 2.26's SDL_AudioStream drops the tail when resampling.
        SDL_AudioCVT cvt;
        // A result of 0 means the formats already match; that is no failure, and the samples then
        // pass through unchanged.
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(channels_),
                              frequency_) < 0)
            return nullptr;
        cvt.len = static_cast<int>(clip->samples.size() * sizeof(std::int16_t));
        // SDL converts in place, so the buffer must hold the largest intermediate size, not just
        // the input. One second of mono 22050 Hz is 44100 bytes and becomes 176400 as 16-bit
        // stereo at 44100 Hz.
        auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
        if (!buffer) return nullptr;
        SDL_memcpy(buffer, clip->samples.data(), cvt.len);
        cvt.buf = buffer;
        if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0) {
            SDL_free(buffer);
            return nullptr;
        }
        // The converted length can be smaller than the buffer, and only this much may be played.
        const int length = cvt.len_cvt;

        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!chunk) {
            SDL_free(buffer);
            return nullptr;
        }
        // allocated = 1 makes Mix_FreeChunk release the sample buffer with SDL_free too.
        chunk->allocated = 1;
        chunk->abuf = buffer;
        chunk->alen = static_cast<Uint32>(length);
        // Full volume here leaves loudness to the channel alone, as sources sharing a clip also
        // share this chunk.
        chunk->volume = MIX_MAX_VOLUME;

        auto cache = std::make_shared<CachedChunk>();
        // From here the cache entry owns the chunk and frees it when the last reference goes.
        cache->chunk = chunk;
        cache->generation = generation_;
        clip->backendCache = cache;
        // Entries of clips already gone are dropped at each conversion, so the list does not grow
        // without end.
        std::erase_if(cachedClips_, [](const auto& weak) { return weak.expired(); });
        cachedClips_.push_back(clip);
        return chunk;
    }

    int generation_;
    int frequency_;
    Uint16 format_;
    int channels_;
    int mixerChannels_ = 0;
    float master_ = 1.0f;
    ChannelTable table_;
    std::vector<std::weak_ptr<const AudioClip>> cachedClips_;
};

// Opens the device, or returns null when there is none to open.
std::unique_ptr<AudioBackend> OpenMixer(int generation) {
    // The sound servers and ALSA print their own complaints while SDL probes; one warning says it all.
    QuietStderr quiet;
    // Each failure below undoes what had succeeded before it, so a null result leaves the audio
    // subsystem as it was found.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(kDeviceFrequency, AUDIO_S16SYS, kDeviceChannels, kDeviceChunkSize) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may open with another rate or channel count than asked for, and clips must be
    // converted to what it really uses.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerBackend>(generation, frequency, format, channels);
}

struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    int generation = 1;
    float masterVolume = 1.0f;
};

AudioState& State() {
    // Never destroyed: sources in the world singleton may release channels during exit.
    static auto* state = new AudioState;
    return *state;
}

}  // namespace

void Audio::Init(bool silent) {
    // The old backend closes its device before a new one opens. Its shutdown raises the generation
    // as well: a first Init goes from 1 to 2, a second one through 3 to 4.
    Shutdown();
    AudioState& state = State();
    ++state.generation;
    if (!silent) {
        state.backend = OpenMixer(state.generation);
        if (!state.backend) LogWarning("Audio device unavailable, sound is silent");
    }
    if (!state.backend) state.backend = std::make_unique<SilentBackend>();
    // A new backend starts at full volume, so the remembered master volume is applied each time.
    state.backend->SetMasterVolume(state.masterVolume);
}

void Audio::Shutdown() {
    AudioState& state = State();
    if (!state.backend) return;
    state.backend.reset();
    ++state.generation;
}

bool Audio::IsSilent() { return Backend().IsSilent(); }

AudioBackend& Audio::Backend() {
    AudioState& state = State();
    if (!state.backend) {
        state.backend = std::make_unique<SilentBackend>();
        state.backend->SetMasterVolume(state.masterVolume);
    }
    return *state.backend;
}

int Audio::Generation() { return State().generation; }

void Audio::SetMasterVolume(float volume) {
    // Kept outside the backend so that it survives a change of device.
    State().masterVolume = Clamp01(volume);
    Backend().SetMasterVolume(State().masterVolume);
}

float Audio::MasterVolume() { return State().masterVolume; }

void Audio::SetPaused(bool paused) {
    // The silent backend has no open mixer to pause; its clips follow game time. For the mixer, -1
    // means all channels, and a paused channel still reads as playing.
    if (Backend().IsSilent()) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace platform
