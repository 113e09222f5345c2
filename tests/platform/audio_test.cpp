/*
 * Checks audio playback twice over: in counted frames of game time on the silent backend, and in
 * real time on the SDL_mixer device when one opens. The fixtures build on one another: the base
 * one resets the world and fixes the frame length, then a derived fixture or the test itself opens
 * audio. Sources are made on world objects and started, frames are run, and the outcome is read
 * from the source, the backend or SDL_mixer itself. World, time and audio are process-wide state,
 * so each test starts from a reset world and shuts audio down at the end.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"
#include "temp_dir.h"

using testing_support::ScopedEnv;

namespace {

using platform::Audio;
using platform::AudioClip;
using platform::AudioClipRef;
using platform::AudioSource;
using platform::GameObject;
using platform::LogLevel;
using platform::Time;
using platform::World;

// At this step a half-second clip spans exactly 30 frames, which is where the frame counts in the
// tests come from.
constexpr float kFrameSec = 1.0f / 60.0f;
constexpr const char* kUnavailableText = "Audio device unavailable, sound is silent";

// Builds a mono 440 Hz sine in memory, so no test needs a sound file. The sample count sets the
// length: 0.25 s at 16000 Hz gives 4000 samples. The peak of 8000 stays well inside the 16-bit
// range.
AudioClipRef MakeTone(float seconds, int sampleRate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = sampleRate;
    clip->samples.resize(static_cast<size_t>(std::lround(seconds * sampleRate)));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] =
            static_cast<std::int16_t>(8000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / sampleRate));
    return clip;
}

// Counts the warnings that say sound went silent.
class UnavailableWarnings {
  public:
    // The listener captures this object's address, so it has to be registered for exactly the
    // object's lifetime; the destructor takes it out again. Create the counter before the
    // Audio::Init call whose warning it should hear.
    UnavailableWarnings()
        : _id(platform::AddLogListener([this](LogLevel level, const std::string& text) {
              if (level == LogLevel::Warning && text == kUnavailableText) ++_count;
          })) {}
    ~UnavailableWarnings() { platform::RemoveLogListener(_id); }
    int Count() const { return _count; }

  private:
    // Declared before _id because members are initialised in declaration order: the count is
    // already zero when the constructor registers the listener.
    int _count = 0;
    int _id;
};

// Shared base for the audio tests. It leaves Audio::Init to derived fixtures or to the test body,
// since the choice of backend is what differs between them.
class AudioWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Time::UseFixedFrameTime(kFrameSec);
    }
    void TearDown() override {
        // The world goes first, so that sources are torn down while the backend holding their
        // channels still exists. The master volume is global and would otherwise carry over into
        // the next test.
        World::Reset();
        Audio::Shutdown();
        Audio::SetMasterVolume(1.0f);
    }

    // Returns a source that is set up but not started; tests call Play themselves. The world owns
    // the object, so the reference is good only until the object is destroyed or the world is
    // reset.
    AudioSource& MakeSource(const AudioClipRef& clip, bool loop = false, GameObject* parent = nullptr) {
        auto& source = World::Get().CreateObject("Speaker", parent).AddComponent<AudioSource>();
        source.SetClip(clip);
        source.SetLoop(loop);
        return source;
    }

    // Game time for the frames, and wall time too when a device mixes in real time.
    void LetTimePass(float seconds) {
        // Rounding up and adding one frame guarantees that at least the requested game time has
        // passed even if the float division lands slightly low. For 0.3 s that is 18 frames or so,
        // plus the extra one.
        World::Get().RunFrames(static_cast<int>(std::ceil(seconds / kFrameSec)) + 1);
        // The silent backend follows game time, so running frames is enough there and the test
        // need not sleep.
        if (!Audio::IsSilent()) std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
    }
};

// ---- game-time behaviour of the silent backend ------------------------------------------------------

class SilentAudio : public AudioWorld {
  protected:
    void SetUp() override {
        AudioWorld::SetUp();
        Audio::Init(true);
    }
};

TEST_F(SilentAudio, OneShotPlaysForItsLengthOfGameTime) {
    struct Case {
        float lengthSec;
        int sampleRate;
        float timeScale;
        int framesAudible;  // the first frame after this one finds it ended
    };
    // Frames audible are the length divided by the scaled frame time, less one. 0.5 s at scale 1
    // takes 30 frames, so 29 are still audible and the 30th ends it. At scale 0.5 each frame
    // advances 1/120 s, giving 60 and 59. The 16000 Hz case shows that length comes from samples
    // over rate, not from the sample count alone.
    const Case cases[] = {
        {0.5f, 44100, 1.0f, 29},
        {0.25f, 16000, 1.0f, 14},
        {0.5f, 44100, 0.5f, 59},  // slowed game time stretches the sound with it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lengthSec << " s at " << c.sampleRate << " Hz, scale " << c.timeScale);
        World::Reset();
        Time::SetTimeScale(c.timeScale);
        auto& source = MakeSource(MakeTone(c.lengthSec, c.sampleRate));
        World::Get().RunFrames(3);
        EXPECT_FALSE(source.isPlaying()) << "setting a clip must not play it";

        source.Play();
        EXPECT_TRUE(source.isPlaying());
        World::Get().RunFrames(c.framesAudible);
        EXPECT_TRUE(source.isPlaying());
        World::Get().RunFrame();
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(SilentAudio, PlayRestartsFromTheBeginning) {
    auto& source = MakeSource(MakeTone(0.5f));
    source.Play();
    World::Get().RunFrames(20);
    source.Play();
    // 20 + 29 frames are past the first start's end, but not past the restart's.
    World::Get().RunFrames(29);
    EXPECT_TRUE(source.isPlaying());
    World::Get().RunFrame();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentAudio, PlayOnAwakePlaysWheneverTheSourceBecomesActive) {
    const AudioClipRef clip = MakeTone(0.5f);
    for (bool playOnAwake : {false, true}) {
        SCOPED_TRACE(playOnAwake ? "playOnAwake" : "default");
        // The callback configures the source before the object becomes active, so playOnAwake is
        // already set when activation looks at it. Setting it after creation would be too late for
        // the first check.
        GameObject& object = World::Get().Instantiate([&](GameObject& o) {
            auto& source = o.AddComponent<AudioSource>();
            source.SetClip(clip);
            source.SetLoop(true);
            source.playOnAwake = playOnAwake;
        });
        auto* source = object.GetComponent<AudioSource>();
        EXPECT_EQ(source->isPlaying(), playOnAwake);

        // Started by hand so that both rounds have a sound to cut off. Reactivation then gives the
        // playOnAwake result again: the manual Play is not resumed, and neither is the one refused
        // while inactive.
        source->Play();
        object.SetActive(false);
        EXPECT_FALSE(source->isPlaying()) << "an inactive object is silent";
        source->Play();
        EXPECT_FALSE(source->isPlaying()) << "an inactive source cannot play";
        object.SetActive(true);
        EXPECT_EQ(source->isPlaying(), playOnAwake);
    }
}

TEST_F(SilentAudio, ReplacingTheClipStopsTheSound) {
    auto& source = MakeSource(MakeTone(0.5f), true);
    source.Play();
    source.SetClip(source.clip());
    EXPECT_TRUE(source.isPlaying()) << "the same clip again is no change";
    // Same length and content but a different clip object, so identity decides what counts as a
    // replacement, not the samples.
    source.SetClip(MakeTone(0.5f));
    EXPECT_FALSE(source.isPlaying());
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentAudio, ReopeningTheDeviceInvalidatesOldChannels) {
    const AudioClipRef clip = MakeTone(0.5f);
    auto& first = MakeSource(clip, true);
    auto& second = MakeSource(clip, true);
    first.Play();
    second.Play();

    // Opening again replaces the backend while both sources still remember channels of the old
    // one. They must report not playing and channel -1 rather than ask the new backend about old
    // numbers.
    Audio::Init(true);
    EXPECT_FALSE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());
    EXPECT_EQ(first.channel(), -1);
    // Stale channels must not be handed to the new backend, or the two would share one voice.
    second.Play();
    first.Play();
    EXPECT_NE(first.channel(), second.channel());
    // Stopping one source is the audible proof of separate voices: on a shared channel this would
    // silence the other as well.
    first.Stop();
    EXPECT_TRUE(second.isPlaying());
}

// ---- behaviour both backends share ------------------------------------------------------------------

class EveryBackend : public AudioWorld, public ::testing::WithParamInterface<bool> {
  protected:
    // The parameter is the argument to Audio::Init: true asks for the silent backend, false for
    // the device. On a machine without a device the second run also ends up silent, so these tests
    // may rely only on behaviour common to both.
    void SetUp() override {
        AudioWorld::SetUp();
        Audio::Init(GetParam());
    }
};

TEST_P(EveryBackend, LoopKeepsPlayingPastItsLengthUntilStopped) {
    auto& source = MakeSource(MakeTone(0.05f), true);
    source.Play();
    const int channel = source.channel();
    // Six times the clip's 0.05 s, so a sound that did not loop would have ended long before the
    // check.
    LetTimePass(0.3f);
    EXPECT_TRUE(source.isPlaying());

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.channel(), channel) << "a source keeps its channel";
}

TEST_P(EveryBackend, DestroyingTheSourceStopsItsSound) {
    enum class Target { Object, Component, Parent };
    for (Target target : {Target::Object, Target::Component, Target::Parent}) {
        SCOPED_TRACE(static_cast<int>(target));
        GameObject& parent = World::Get().CreateObject("Parent");
        auto& source = MakeSource(MakeTone(0.05f), true, &parent);
        auto& bystander = MakeSource(MakeTone(0.05f), true);
        source.Play();
        bystander.Play();
        // The number is kept because the source may not be touched once destroyed; after that the
        // backend is asked directly. The bystander shows that only the destroyed source's channel
        // was stopped.
        const int channel = source.channel();
        ASSERT_TRUE(Audio::Backend().IsPlaying(channel));

        switch (target) {
            case Target::Object:
                platform::Destroy(&source.gameObject());
                break;
            case Target::Component:
                platform::Destroy(&source);
                break;
            case Target::Parent:
                platform::Destroy(&parent);
                break;
        }
        // Destruction is checked after a frame has run, so the test does not depend on Destroy
        // taking effect at once.
        World::Get().RunFrame();
        EXPECT_FALSE(Audio::Backend().IsPlaying(channel));
        EXPECT_TRUE(bystander.isPlaying());
        World::Reset();
    }
}

TEST_P(EveryBackend, VolumeAppliesWhilePlaying) {
    auto& source = MakeSource(MakeTone(0.05f), true);
    source.SetVolume(0.5f);
    source.Play();
    const int channel = source.channel();
    EXPECT_FLOAT_EQ(Audio::Backend().AppliedVolume(channel), 0.5f) << "volume set before Play";

    struct Step {
        float sourceVolume;
        float masterVolume;
        float applied;
    };
    // The applied volume is the source volume, clamped to 0..1, times the master volume. 2.0
    // becomes 1.0 and with master 0.5 gives 0.5; without the clamp it would give 1.0. A volume of
    // zero mutes the sound but does not stop it.
    const Step steps[] = {
        {0.25f, 1.0f, 0.25f}, {0.25f, 0.5f, 0.125f}, {2.0f, 0.5f, 0.5f}, {-1.0f, 1.0f, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.sourceVolume << " x " << s.masterVolume);
        source.SetVolume(s.sourceVolume);
        Audio::SetMasterVolume(s.masterVolume);
        EXPECT_FLOAT_EQ(Audio::Backend().AppliedVolume(channel), s.applied);
        EXPECT_TRUE(source.isPlaying());
    }
    // The last step set -1, and reading back 0 shows that the source stores the clamped value.
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
}

TEST_P(EveryBackend, ManySourcesPlayAtOnceEachOnItsOwnChannel) {
    constexpr int kSources = 40;  // more than the mixer starts with
    const AudioClipRef clip = MakeTone(0.05f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) sources.push_back(&MakeSource(clip, true));
    for (auto* s : sources) s->Play();

    std::vector<int> channels;
    for (auto* s : sources) {
        EXPECT_TRUE(s->isPlaying());
        channels.push_back(s->channel());
    }
    // Sorting puts equal numbers side by side, so adjacent_find reaches the end only if all 40
    // channels differ.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end())
        << "two sources share a channel";

    sources[7]->Stop();
    // After the next frame this pointer in the vector dangles, so the loop below must skip index
    // 8; index 7 is skipped because it was stopped.
    platform::Destroy(&sources[8]->gameObject());
    World::Get().RunFrame();
    for (int i = 0; i < kSources; ++i) {
        if (i == 7 || i == 8) continue;
        EXPECT_TRUE(sources[i]->isPlaying()) << i;
    }
    // A freed channel goes to the next new source rather than to a live one.
    auto& late = MakeSource(clip, true);
    late.Play();
    EXPECT_TRUE(late.isPlaying());
    EXPECT_TRUE(sources[9]->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Audio, EveryBackend, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Silent" : "Device"; });

// ---- the SDL_mixer device ---------------------------------------------------------------------------

class DeviceAudio : public AudioWorld {};

TEST_F(DeviceAudio, OpensTheDeviceOrFallsBackWithOneWarning) {
    UnavailableWarnings warnings;
    Audio::Init(false);
    auto& source = MakeSource(MakeTone(0.05f));
    // Played twice so that a warning raised per Play, rather than per opening, would show up as a
    // wrong count.
    source.Play();
    source.Play();
    if (Audio::IsSilent()) {
        // No device here (not even the dummy driver): the fallback must say so exactly once.
        EXPECT_EQ(warnings.Count(), 1);
        EXPECT_TRUE(source.isPlaying());
        return;
    }
    EXPECT_EQ(warnings.Count(), 0);
    const int channel = source.channel();
    // The source's channel number is a real SDL_mixer channel, so the mixer can be asked directly
    // and compared with what the source reports.
    EXPECT_NE(Mix_Playing(channel), 0);
    EXPECT_TRUE(source.isPlaying());

    // The dummy driver mixes in real time; wait (bounded) for the mixer to finish the clip.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Mix_Playing(channel) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_FALSE(source.isPlaying());

    source.SetLoop(true);
    source.Play();
    EXPECT_NE(Mix_Playing(channel), 0);
    source.Stop();
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(DeviceAudio, ConvertsEachClipOnceAndFreesItOnShutdown) {
    Audio::Init(false);
    if (Audio::IsSilent()) GTEST_SKIP() << "no audio device, not even the dummy driver";
    const AudioClipRef clip = MakeTone(0.05f, 22050);
    auto& first = MakeSource(clip);
    auto& second = MakeSource(clip);
    first.Play();
    ASSERT_TRUE(clip->backendCache);
    // Held only to compare addresses. The first Play fills the cache, and later plays, from
    // another source or the same one, must reuse it instead of converting again.
    const void* converted = clip->backendCache.get();
    second.Play();
    first.Play();
    EXPECT_EQ(clip->backendCache.get(), converted);

    // 22.05 kHz mono into the device's format: the chunk lasts as long as the clip.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    const Mix_Chunk* chunk = Mix_GetChunk(first.channel());
    ASSERT_NE(chunk, nullptr);
    // Bytes divided by bytes per frame gives frames. With 16-bit stereo a frame is 4 bytes, so
    // 8820 bytes are 2205 frames, or 0.05 s at 44100 Hz. A chunk left at 22050 Hz would come out
    // at half the length there.
    const double frames = chunk->alen / double(channels * SDL_AUDIO_BITSIZE(format) / 8);
    EXPECT_NEAR(frames / frequency, 0.05, 0.002);

    // The test still holds the clip, so an empty cache afterwards means that Shutdown released the
    // converted data, not the clip's own destruction. TearDown makes both calls again, so they
    // must be repeatable.
    World::Reset();
    Audio::Shutdown();
    EXPECT_FALSE(clip->backendCache);
}

TEST_F(DeviceAudio, MissingDeviceFallsBackToSilentGameTime) {
    // SDL reads the driver variable when its audio subsystem starts. If that is already running,
    // the bogus name would have no effect and the test would prove nothing.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is held open elsewhere in this process";
    UnavailableWarnings warnings;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
        Audio::Init(false);
    }
    EXPECT_TRUE(Audio::IsSilent());
    auto& source = MakeSource(MakeTone(0.5f));
    // The second round shows that a source can be started again after it ended by itself, still in
    // game time and without a second warning.
    for (int round = 0; round < 2; ++round) {
        source.Play();
        World::Get().RunFrames(29);
        EXPECT_TRUE(source.isPlaying());
        World::Get().RunFrame();
        EXPECT_FALSE(source.isPlaying());
    }
    EXPECT_EQ(warnings.Count(), 1);
}

}  // namespace
