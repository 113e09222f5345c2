/*
 * Plays short generated clips through a SoundsManager in a simulated world and checks which audio
 * sources hold them, how loud they are and when they are freed. The manager looks a clip up by
 * name or index and hands it to its mixer, which keeps a list of effect channels and one
 * background source. Volumes travel through the stored settings SoundSFX and SoundBack: sliders
 * write them, new channels read them, and a poll carries later changes to channels already
 * playing. SoundsPlay stands between scene objects and the manager, and looks the manager up when
 * it is created. Time moves only when a test runs frames, so the clip lengths and waits have to be
 * chosen together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../i18n/shell_fixture.h"
#include "platform/audio_source.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "sound/sound_button.h"
#include "sound/sound_global_volume.h"
#include "sound/sound_invoker.h"
#include "sound/sounds_manager.h"
#include "sound/sounds_mixer.h"
#include "sound/sounds_play.h"

namespace {

using platform::AudioClipRef;
using platform::AudioSource;
using platform::LogLevel;
using platform::Prefs;
using shell::SoundsManager;
using shell::SoundsMixer;
using shell::SoundsPlay;

// Builds a constant, non-zero clip that lasts the given time at the clip's own default sample
// rate. The tests compare these lengths with the time they run, so changing a length can change
// which channels are free at a check.
AudioClipRef MakeClip(const std::string& name, float seconds) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 1000);
    return clip;
}

// A manager with a small catalogue, as the start scene sets it up.
class SoundsTest : public ShellTest {
  protected:
    // The base set-up has to come first, since the manager is created in the world it prepares.
    // The mixer is asserted here because the tests dereference it without a check.
    void SetUp() override {
        ShellTest::SetUp();
        auto& object = world().CreateObject("SoundsManager");
        manager = &object.AddComponent<SoundsManager>();
        // The order matters as well as the names: PlaySound(2) counts from zero and means "bomb".
        manager->SetSounds({MakeClip("buttonPress", 0.1f), MakeClip("boom1", 0.3f), MakeClip("bomb", 0.5f),
                            MakeClip("music", 2.0f), MakeClip("menuMusic", 2.0f)});
        mixer = manager->mixer();
        ASSERT_NE(mixer, nullptr);
    }

    // Returns the first clip of that name, which the duplicate-name test relies on.
    const AudioClipRef& Clip(const std::string& name) const {
        for (const auto& c : manager->sounds())
            if (c->name == name) return c;
        // Throwing makes a mistyped name fail the test. An empty clip would instead compare equal
        // to the cleared clip of a free channel.
        throw std::runtime_error("no clip " + name);
    }
    // A snapshot of raw pointers in channel order. It stays usable while channels are reused, but
    // a new background track destroys the effect channels, so it has to be taken again after that.
    std::vector<AudioSource*> Channels() const {
        std::vector<AudioSource*> out;
        for (const auto& c : mixer->channels()) out.push_back(c.get());
        return out;
    }

    // Both are plain pointers into the world, so they dangle once a test destroys the manager's
    // object.
    SoundsManager* manager = nullptr;
    SoundsMixer* mixer = nullptr;
};

// Channels are taken in list order, the first free one winning, and a channel counts as free once
// its clip is cleared. The clips of 0.1, 0.3 and 0.5 s finish at different times, which lets the
// test see one free channel beside busy ones.
TEST_F(SoundsTest, EffectChannelsAreCreatedOnDemandAndReusedOnceFree) {
    manager->PlaySound("buttonPress");
    manager->PlaySound("boom1");
    manager->PlaySound(2);  // "bomb"
    auto channels = Channels();
    ASSERT_EQ(channels.size(), 3u);
    for (auto* channel : channels) {
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->isPlaying());
        EXPECT_FALSE(channel->loop());
    }
    EXPECT_EQ(channels[0]->clip(), Clip("buttonPress"));
    EXPECT_EQ(channels[2]->clip(), Clip("bomb"));

    // While the longer effects still sound, the freed first channel takes the next one.
    RunFor(0.2f);
    // At 0.2 s the 0.1 s click is over, while the 0.3 s clip still has 0.1 s to go.
    EXPECT_EQ(channels[0]->clip(), nullptr);
    EXPECT_NE(channels[1]->clip(), nullptr);
    manager->PlaySound("buttonPress");
    EXPECT_EQ(Channels().size(), 3u);
    EXPECT_TRUE(channels[0]->isPlaying());

    // Brings the total to 0.8 s, past the end of the longest effect (0.5 s) and of the second
    // click, which started at 0.2 s and lasts 0.1 s.
    RunFor(0.6f);
    for (auto* channel : Channels()) {
        EXPECT_EQ(channel->clip(), nullptr);
        EXPECT_FALSE(channel->isPlaying());
    }
    manager->PlaySound("boom1");
    ASSERT_EQ(Channels().size(), 3u);
    // The clip goes to channel 0, although channel 1 is the one that held it before.
    EXPECT_EQ(Channels()[0]->clip(), Clip("boom1"));
    EXPECT_EQ(Channels()[1]->clip(), nullptr);
}

// A clip that is already sounding is neither restarted nor skipped, so repeated effects overlap.
TEST_F(SoundsTest, TheSameEffectTwiceAtOnceTakesTwoChannels) {
    manager->PlaySound("boom1");
    manager->PlaySound("boom1");
    ASSERT_EQ(Channels().size(), 2u);
    EXPECT_TRUE(Channels()[0]->isPlaying());
    EXPECT_TRUE(Channels()[1]->isPlaying());
}

// Replacing happens in two stages: the mixer empties its list and silences the effects within the
// call, and the objects themselves go at the next frame.
TEST_F(SoundsTest, ANewBackgroundTrackReplacesTheEffectChannels) {
    manager->PlaySound("boom1");
    manager->PlaySound("bomb");
    // A copy of the mixer's references, not raw pointers, so the old channels can still be asked
    // whether they are alive after the list has been emptied.
    const auto effects = mixer->channels();
    manager->PlaySoundBackGround("music");

    EXPECT_TRUE(mixer->channels().empty());
    for (const auto& effect : effects) EXPECT_FALSE(effect->isPlaying());  // cut off at once
    ASSERT_TRUE(mixer->backgroundSource());
    EXPECT_EQ(mixer->backgroundSource()->clip(), Clip("music"));
    EXPECT_TRUE(mixer->backgroundSource()->loop());
    EXPECT_TRUE(mixer->backgroundSource()->isPlaying());

    world().RunFrame();
    for (const auto& effect : effects) EXPECT_FALSE(effect.alive());
    RunFor(3.0f);  // longer than the clip: it loops
    EXPECT_TRUE(mixer->backgroundSource()->isPlaying());

    // With a track already in place, another name switches the clip within the call, with no frame
    // needed in between.
    manager->PlaySoundBackGround("menuMusic");
    EXPECT_EQ(mixer->backgroundSource()->clip(), Clip("menuMusic"));
    EXPECT_TRUE(mixer->backgroundSource()->isPlaying());
}

// Asking for the track that is already playing still has the side effect of cutting off the
// effects; only the background source is left alone.
TEST_F(SoundsTest, TheCurrentTrackAgainClearsEffectsButPlaysOnUninterrupted) {
    manager->PlaySoundBackGround("music");
    const auto track = mixer->backgroundSource();
    manager->PlaySound("bomb");
    const auto effect = mixer->channels().front();

    manager->PlaySoundBackGround("music");
    EXPECT_TRUE(mixer->channels().empty());
    EXPECT_FALSE(effect->isPlaying());
    // Compares the source object itself, so destroying it and creating a new one with the same
    // clip would fail here.
    EXPECT_TRUE(mixer->backgroundSource() == track);
    EXPECT_TRUE(track->isPlaying());
}

TEST_F(SoundsTest, TheBackgroundChannelDoesNotRestartAClipItHolds) {
    // Not looping, so a restart would show as the clip sounding past its length.
    const auto clip = Clip("bomb");
    mixer->PlaySound(clip, false);
    RunFor(0.3f);
    mixer->PlaySound(clip, false);
    // The clip lasts 0.5 s and 0.6 s have now passed since the first call. Had the second call
    // restarted it at 0.3 s, it would sound until 0.8 s and the check below would fail.
    RunFor(0.3f);
    EXPECT_FALSE(mixer->backgroundSource()->isPlaying());
}

// The request is refused as a whole: no background source is created, and the effect is not
// cleared as it would be on an ordinary track change.
TEST_F(SoundsTest, AClipPlayingAsAnEffectDoesNotBecomeTheTrack) {
    manager->PlaySound("music");
    manager->PlaySoundBackGround("music");
    EXPECT_FALSE(mixer->backgroundSource());
    ASSERT_EQ(Channels().size(), 1u);
    EXPECT_TRUE(Channels()[0]->isPlaying());
}

// Stopping by name looks at the effect channels only. It clears the clip as well as halting the
// sound, and that is what makes the channel free without waiting for a frame.
TEST_F(SoundsTest, StopSoundStopsAnEffectButNeverTheTrack) {
    manager->PlaySoundBackGround("music");
    manager->PlaySound("bomb");
    manager->PlaySound("boom1");

    manager->StopSound("music");
    EXPECT_TRUE(mixer->backgroundSource()->isPlaying());

    manager->StopSound("bomb");
    auto channels = Channels();
    EXPECT_FALSE(channels[0]->isPlaying());
    EXPECT_EQ(channels[0]->clip(), nullptr);
    EXPECT_TRUE(channels[1]->isPlaying());
    EXPECT_FALSE(mixer->CheckPlaySound(Clip("bomb")));
    EXPECT_TRUE(mixer->CheckPlaySound(Clip("boom1")));

    // The stopped channel is free for the next effect at once.
    manager->PlaySound("buttonPress");
    EXPECT_EQ(Channels().size(), 2u);
    EXPECT_EQ(channels[0]->clip(), Clip("buttonPress"));
}

// No frame runs in this test, so the effect and the track have to be exactly as they were after
// each failed call.
TEST_F(SoundsTest, AnUnknownNameLogsTheErrorAndChangesNothing) {
    // The Russian text says that a wrong audio file name was passed to SoundManager, followed by
    // that name. It has to match the manager's log line, so change the two together.
    const std::string expected = "В SoundManager передано неверное имя аудиофайла! Имя: missing";
    manager->PlaySoundBackGround("music");
    manager->PlaySound("bomb");
    struct Case {
        const char* what;
        std::function<void(SoundsManager&, const std::string&)> call;
    };
    const std::vector<Case> cases = {
        {"PlaySound", [](SoundsManager& m, const std::string& n) { m.PlaySound(n); }},
        {"PlaySoundBackGround", [](SoundsManager& m, const std::string& n) { m.PlaySoundBackGround(n); }},
        {"StopSound", [](SoundsManager& m, const std::string& n) { m.StopSound(n); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three calls log the same line, so each case checks for one more than before, not for
        // a fixed total.
        const int before = CountLines(LogLevel::Error, expected);
        c.call(*manager, "missing");
        EXPECT_EQ(CountLines(LogLevel::Error, expected), before + 1);
        EXPECT_EQ(Channels().size(), 1u);
        EXPECT_TRUE(Channels()[0]->isPlaying());
        EXPECT_EQ(mixer->backgroundSource()->clip(), Clip("music"));
    }
    // Names are matched exactly.
    manager->PlaySound("Bomb");
    EXPECT_EQ(CountLines(LogLevel::Error, "В SoundManager передано неверное имя аудиофайла! Имя: Bomb"), 1);
}

// A clip can be announced by name before it exists. A track request for it is remembered and
// served on arrival, but a later track request replaces it.
TEST_F(SoundsTest, ATrackStillBeingMadeStartsWhenItArrivesUnlessAnotherWasAskedForSince) {
    AudioClipRef arrived;
    // The function is asked again as frames pass and yields an empty reference until the clip
    // exists. It captures the local by reference, so the assignment further down is what delivers
    // the clip.
    manager->AddSoundWhenReady("loop", [&arrived] { return arrived; });
    const std::string missing = "В SoundManager передано неверное имя аудиофайла! Имя: loop";
    manager->PlaySoundBackGround("loop");
    manager->PlaySound("loop");
    // Stopping the name does not withdraw the track request: the track still starts once the clip
    // arrives.
    manager->StopSound("loop");
    world().RunFrames(3);
    EXPECT_EQ(CountLines(LogLevel::Error, missing), 0) << "a clip on its way is not an unknown name";
    EXPECT_FALSE(mixer->backgroundSource().alive());

    arrived = MakeClip("loop", 2.0f);
    world().RunFrame();
    ASSERT_TRUE(mixer->backgroundSource().alive());
    EXPECT_EQ(mixer->backgroundSource()->clip(), arrived);
    EXPECT_TRUE(mixer->backgroundSource()->isPlaying());
    EXPECT_TRUE(mixer->backgroundSource()->loop());
    EXPECT_EQ(Clip("loop"), arrived) << "it joins the catalogue";

    // A second coming track must not take over from the one asked for after it.
    AudioClipRef late;
    manager->AddSoundWhenReady("late", [&late] { return late; });
    manager->PlaySoundBackGround("late");
    manager->PlaySoundBackGround("music");
    late = MakeClip("late", 1.0f);
    // The frame gives the late clip its chance to be noticed; the newer request for "music" has to
    // win all the same.
    world().RunFrame();
    EXPECT_EQ(mixer->backgroundSource()->clip(), Clip("music"));
}

// Adding a clip under a name already in the catalogue does not replace the earlier one.
TEST_F(SoundsTest, TheFirstClipOfANameIsPlayed) {
    auto second = MakeClip("boom1", 0.1f);
    manager->AddSound(second);
    manager->PlaySound("boom1");
    EXPECT_EQ(Channels()[0]->clip(), Clip("boom1"));
    EXPECT_NE(Channels()[0]->clip(), second);
}

// The two settings are separate: SoundSFX sets the effects and SoundBack the track, and a missing
// value counts as full volume.
TEST_F(SoundsTest, NewChannelsTakeTheStoredVolumes) {
    manager->PlaySound("bomb");
    EXPECT_FLOAT_EQ(Channels()[0]->volume(), 1.0f);  // nothing stored yet

    Prefs::SetFloat("SoundSFX", 0.3f);
    Prefs::SetFloat("SoundBack", 0.6f);
    manager->PlaySound("boom1");
    manager->PlaySoundBackGround("music");
    manager->PlaySound("bomb");
    // This is the second "bomb", made after the settings were stored. The first one, at full
    // volume, was cleared when the track started.
    EXPECT_FLOAT_EQ(Channels()[0]->volume(), 0.3f);
    EXPECT_FLOAT_EQ(mixer->backgroundSource()->volume(), 0.6f);
}

// A channel reads its volume when it takes a clip. After that only the poll started by CheckVolume
// brings it changes, and a new track ends that poll.
TEST_F(SoundsTest, PlayingChannelsFollowStoredVolumesOnlyWhileThePollRuns) {
    Prefs::SetFloat("SoundSFX", 0.3f);
    manager->PlaySoundBackGround("music");
    manager->PlaySound("music");  // a long effect
    auto* effect = Channels()[0];
    auto* track = mixer->backgroundSource().get();

    Prefs::SetFloat("SoundSFX", 0.8f);
    Prefs::SetFloat("SoundBack", 0.4f);
    RunFor(0.2f);
    // With no poll running, 0.2 s changes nothing: the effect keeps 0.3 and the track the 1.0 it
    // took when nothing was stored for it.
    EXPECT_FLOAT_EQ(effect->volume(), 0.3f);
    EXPECT_FLOAT_EQ(track->volume(), 1.0f);

    manager->CheckVolume();
    world().RunFrames(2);  // under the poll period
    EXPECT_FLOAT_EQ(effect->volume(), 0.3f);
    world().RunFrames(2);  // 4 frames: past 0.05 s
    EXPECT_FLOAT_EQ(effect->volume(), 0.8f);
    EXPECT_FLOAT_EQ(track->volume(), 0.4f);

    Prefs::SetFloat("SoundSFX", 0.5f);
    RunFor(0.06f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.5f);

    // A new track stops the poll.
    manager->PlaySoundBackGround("menuMusic");
    // The track change destroyed the channel behind the old effect pointer, so a new effect is
    // played and fetched again. The track pointer is still used below, which relies on the
    // background source surviving a change of clip.
    manager->PlaySound("music");
    Prefs::SetFloat("SoundSFX", 0.1f);
    Prefs::SetFloat("SoundBack", 0.9f);
    RunFor(0.2f);
    // 0.5 was the stored value when this effect started. The later 0.1 does not reach it because
    // the poll has ended.
    EXPECT_FLOAT_EQ(Channels()[0]->volume(), 0.5f);
    EXPECT_FLOAT_EQ(track->volume(), 0.4f);
}

// Each effect has a wait that frees its channel when the clip ends. A wait outliving its channel
// would act on a destroyed object.
TEST_F(SoundsTest, ClearingChannelsAlsoEndsTheFinishWaits) {
    manager->PlaySound("boom1");
    manager->PlaySoundBackGround("music");
    // The waits of the destroyed channels are gone with them; the freshly created channel has its own.
    manager->PlaySound("bomb");
    // Past the 0.5 s of "bomb", so its own wait has run and cleared the clip.
    RunFor(0.6f);
    ASSERT_EQ(Channels().size(), 1u);
    EXPECT_EQ(Channels()[0]->clip(), nullptr);
}

// ---- the forwarder ----

using ForwarderTest = ShellTest;

// This fixture creates no manager, unlike SoundsTest. The lookup is made once, when the component
// is added, so the warning is already there before a frame has run.
TEST_F(ForwarderTest, WithoutAManagerItWarnsOnceAndStaysSilent) {
    const std::string warning =
        "<color=red>Звук отключен!</color> Звуковой компонент не найден. Запустите со сцены First";
    auto& forwarder = world().CreateObject("Sounds").AddComponent<SoundsPlay>();
    EXPECT_EQ(CountLines(LogLevel::Warning, warning), 1);
    EXPECT_EQ(forwarder.manager(), nullptr);

    // A manager appearing later is not picked up: this forwarder stays silent.
    auto& manager = world().CreateObject("SoundsManager").AddComponent<SoundsManager>();
    manager.AddSound(MakeClip("boom1", 0.2f));
    forwarder.PlaySound("boom1");
    forwarder.PlaySound(0);
    forwarder.PlaySoundBackGround("boom1");
    forwarder.PlaySoundBackGround(0);
    forwarder.StopSound("boom1");
    forwarder.StopSound(0);
    forwarder.CheckVolume();
    world().RunFrame();
    EXPECT_TRUE(manager.mixer()->channels().empty());
    EXPECT_FALSE(manager.mixer()->backgroundSource());
    EXPECT_EQ(CountLines(LogLevel::Warning, warning), 1);
    // Shows that CheckVolume was swallowed too: forwarded, it would have left the manager's poll
    // running.
    EXPECT_EQ(world().RoutineCount(), 0u);
}

// The manager outlives the scene that created it, so a forwarder made in a later scene finds it.
// Starting from another scene leaves no manager to find.
TEST_F(ForwarderTest, TheManagerFromTheStartSceneServesLaterScenes) {
    platform::SceneManager::Register("First", [] {
        auto& manager = platform::World::Get().CreateObject("SoundsManager").AddComponent<SoundsManager>();
        manager.SetSounds({MakeClip("buttonPress", 0.1f), MakeClip("music", 1.0f)});
    });
    platform::SceneManager::Register("Game", [] {
        auto& object = platform::World::Get().CreateObject("Sounds");
        object.AddComponent<SoundsPlay>();
        object.AddComponent<shell::SoundInvoker>();
    });
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("First"));
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Game"));

    auto* manager = platform::FindObjectOfType<SoundsManager>();
    ASSERT_NE(manager, nullptr);
    auto* forwarder = platform::FindObjectOfType<SoundsPlay>();
    ASSERT_NE(forwarder, nullptr);
    EXPECT_EQ(forwarder->manager(), manager);
    // Nothing at all was logged, so the forwarder did not give its missing-manager warning.
    EXPECT_TRUE(lines().empty());

    // The scene's start actions start its track through the forwarder.
    auto* invoker = platform::FindObjectOfType<shell::SoundInvoker>();
    // The listener has to be added between loading the scene and its first frame, because that
    // frame is what raises the start event.
    invoker->StartEvent.Add(forwarder, "track", [forwarder] { forwarder->PlaySoundBackGround("music"); });
    world().RunFrame();
    ASSERT_TRUE(manager->mixer()->backgroundSource());
    EXPECT_TRUE(manager->mixer()->backgroundSource()->isPlaying());

    forwarder->PlaySound("buttonPress");
    EXPECT_EQ(manager->mixer()->channels().size(), 1u);

    // And keeps playing through the next scene change.
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Game"));
    // The same object as before, not a fresh one: building "Game" creates no manager of its own.
    EXPECT_EQ(platform::FindObjectOfType<SoundsManager>(), manager);
    EXPECT_TRUE(manager->mixer()->backgroundSource()->isPlaying());
}

// ---- the settings screen's sliders and the buttons' click sound ----

class SoundScreenTest : public SoundsTest {
  protected:
    // The settings screen: two sliders that store their values as they move.
    shell::SoundGlobalVolume& VolumeScreen(float sceneDefault) {
        auto& object = world().CreateObject("Volume");
        auto& volume = object.AddComponent<shell::SoundGlobalVolume>();
        auto& music = world().CreateObject("Music", &object).AddComponent<platform::Slider>();
        auto& sounds = world().CreateObject("Sounds", &object).AddComponent<platform::Slider>();
        // The default is set silently and before the listeners are added, so building the screen
        // stores nothing.
        music.SetValueWithoutNotify(sceneDefault);
        sounds.SetValueWithoutNotify(sceneDefault);
        volume._musics = platform::Ref<platform::Slider>(&music);
        volume._sounds = platform::Ref<platform::Slider>(&sounds);
        // Both sliders call the same handler, so it is not told by the connection which of them
        // moved.
        music.onValueChanged.Add(&volume, &shell::SoundGlobalVolume::UpdateVolue);
        sounds.onValueChanged.Add(&volume, &shell::SoundGlobalVolume::UpdateVolue);
        return volume;
    }
};

// The scene default of 0.5 differs from every expected value, so a slider that was not updated, or
// a default written back to the settings, fails the checks.
TEST_F(SoundScreenTest, SlidersShowTheStoredVolumesWithoutOverwritingThem) {
    const struct {
        const char* name;
        bool stored;
        float music, sounds;
    } cases[] = {{"fresh device", false, 1.0f, 1.0f}, {"stored", true, 0.3f, 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        if (c.stored) {
            Prefs::SetFloat("SoundBack", c.music);
            Prefs::SetFloat("SoundSFX", c.sounds);
        }
        auto& screen = VolumeScreen(0.5f);
        world().RunFrame();
        EXPECT_FLOAT_EQ(screen._musics->value(), c.music);
        EXPECT_FLOAT_EQ(screen._sounds->value(), c.sounds);
        EXPECT_FLOAT_EQ(SoundsMixer::BackgroundVolume(), c.music);
        EXPECT_FLOAT_EQ(SoundsMixer::EffectsVolume(), c.sounds);
        // The screen is removed, with a frame to complete it, so that the next case starts without
        // the old sliders and their listeners.
        platform::Destroy(&screen.gameObject());
        world().RunFrame();
    }
}

// Moving a slider only stores the value; a sound already playing hears of it through the poll and
// not from the slider.
TEST_F(SoundScreenTest, AMovedSliderReachesPlayingSoundsThroughThePoll) {
    Prefs::SetFloat("SoundSFX", 0.3f);
    auto& screen = VolumeScreen(0.5f);
    world().RunFrame();
    manager->PlaySoundBackGround("music");
    manager->PlaySound("music");
    auto* effect = Channels()[0];
    EXPECT_FLOAT_EQ(effect->volume(), 0.3f);

    screen._sounds->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundSFX"), 0.8f);
    // Nothing in this test stored a music volume, yet it reads 1.0 after the other slider moved:
    // the untouched slider's value is there as well.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundBack"), 1.0f);
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.3f);

    // Has to follow the track request above, since starting a new track would end the poll. The
    // 0.06 s run below is just over one poll period of 0.05 s, and that one pass picks up both the
    // earlier 0.8 and the new 0.2.
    manager->CheckVolume();
    screen._musics->SetValue(0.2f);
    RunFor(0.06f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.8f);
    EXPECT_FLOAT_EQ(mixer->backgroundSource()->volume(), 0.2f);
}

TEST_F(SoundScreenTest, ListedButtonsClickWithTheButtonSound) {
    auto& forwarder = world().CreateObject("Sounds").AddComponent<SoundsPlay>();
    auto& listed = world().CreateObject("Play").AddComponent<platform::Button>();
    auto& other = world().CreateObject("Other").AddComponent<platform::Button>();
    auto& gone = world().CreateObject("Gone").AddComponent<platform::Button>();
    auto& clicks = world().CreateObject("Clicks").AddComponent<shell::SoundButton>();
    clicks._soundPlay = platform::Ref<SoundsPlay>(&forwarder);
    clicks.Buttons = {platform::Ref<platform::Button>(&listed), platform::Ref<platform::Button>(&gone)};
    // Leaves a dead reference in the list before the first frame, so connecting the buttons has to
    // cope with an entry that no longer exists.
    platform::Destroy(&gone.gameObject());
    world().RunFrame();

    other.Press();
    EXPECT_TRUE(mixer->channels().empty());
    listed.Press();
    ASSERT_EQ(Channels().size(), 1u);
    EXPECT_EQ(Channels()[0]->clip(), Clip("buttonPress"));
    EXPECT_TRUE(Channels()[0]->isPlaying());

    // Once the clicks' owner is gone, the button clicks in silence.
    platform::Destroy(&clicks.gameObject());
    // Does two jobs: the clicks' owner is really gone, and the 0.1 s click has ended. An empty
    // clip after the next press therefore means that no new sound began.
    RunFor(0.2f);
    listed.Press();
    EXPECT_EQ(Channels()[0]->clip(), nullptr);
    // The listener was tied to its owner and went with it, so nothing is left on the button to
    // call.
    EXPECT_EQ(listed.onClick.Count(), 0u);
}

// Running the search again, or over a list filled by hand, adds only what is missing and keeps the
// existing order. Inactive buttons are found too.
TEST_F(SoundScreenTest, FindButtonsListsEveryButtonOnce) {
    auto& clicks = world().CreateObject("Clicks").AddComponent<shell::SoundButton>();
    auto& first = world().CreateObject("First").AddComponent<platform::Button>();
    auto& hidden = world().CreateObject("Hidden").AddComponent<platform::Button>();
    hidden.gameObject().SetActive(false);
    clicks.Buttons = {platform::Ref<platform::Button>(&first)};
    clicks.FindButtons();
    clicks.FindButtons();
    ASSERT_EQ(clicks.Buttons.size(), 2u);
    EXPECT_TRUE(clicks.Buttons[0] == &first);
    EXPECT_EQ(clicks.Buttons[1].RawUnchecked(), &hidden);

    // With no forwarder set, the scene's own is used.
    world().CreateObject("Sounds").AddComponent<SoundsPlay>();
    world().RunFrame();
    first.Press();
    // One press, one channel. Since the same effect played twice takes two channels, a button
    // connected twice would show up here.
    EXPECT_EQ(Channels().size(), 1u);
}

// The click passes through the forwarder, which drops it, so a missing manager costs one warning
// and no error for each press.
TEST_F(SoundScreenTest, ButtonsAreSilentInARunWithoutTheManager) {
    // The manager has to be gone before the forwarder is created, because the forwarder looks for
    // it at that moment. The fixture's manager and mixer pointers must not be used from here on.
    platform::Destroy(&manager->gameObject());
    world().RunFrame();
    auto& forwarder = world().CreateObject("Sounds").AddComponent<SoundsPlay>();
    auto& button = world().CreateObject("Play").AddComponent<platform::Button>();
    auto& clicks = world().CreateObject("Clicks").AddComponent<shell::SoundButton>();
    clicks._soundPlay = platform::Ref<SoundsPlay>(&forwarder);
    clicks.Buttons = {platform::Ref<platform::Button>(&button)};
    world().RunFrame();
    button.Press();
    EXPECT_EQ(CountLines(
                  LogLevel::Warning,
                  "<color=red>Звук отключен!</color> Звуковой компонент не найден. Запустите со сцены First"),
              1);
    EXPECT_EQ(CountLines(LogLevel::Error, std::string(SoundsManager::kUnknownNameLog) + "buttonPress"), 0);
}

}  // namespace
