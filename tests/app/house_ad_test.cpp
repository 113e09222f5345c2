// The desktop's house ads: cards for scenes of this build only, one on screen at a time, closable after
// their delay.
#include <gtest/gtest.h>

#include "../platform/world_fixture.h"
#include "app/house_ad_provider.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

using namespace platform;

// Puts a house ad provider in a small test world and checks what the player would see: the card's
// objects, found by name, and the provider's own answers. The fixture registers two empty scenes
// and makes Here the active one, which decides the cards that may be shown. Time and input move on
// with the frames, so a test shows a card, runs frames and then looks. The waits of 125 frames are
// about 2.08 s, just past the two-second close delay.
class HouseAdTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        UIEventSystem::Install();
        SceneManager::Register("Here", [] {});
        SceneManager::Register("Columns", [] {});
        SceneManager::LoadSceneNow("Here");
    }
    // Of the three cards only the last can be shown: NotInThisBuild is not a registered scene and
    // Here is already running. The zeros keep the frequency limits out of the way; a test that
    // wants them sets its own.
    static app::HouseAdConfig Config() {
        app::HouseAdConfig c;
        c.closeDelaySec = 2.0f;
        c.adFreeMatches = 0;
        c.minSecondsBetweenAds = 0.0f;
        c.cards = {
            {"NotInThisBuild", "t", "x", 0}, {"Here", "t", "x", 1}, {"Columns", "Ad: Columns title", "x", 2}};
        return c;
    }
};

TEST_F(HouseAdTest, ShowsACardForAnotherSceneOfThisBuildAndClosesAfterItsDelay) {
    app::HouseAdProvider ads(Config());
    EXPECT_FALSE(ads.IsReady());  // not initialised yet
    ads.Initialize("bubbles-test", false);
    ASSERT_TRUE(ads.IsReady());
    ads.Show();
    world().RunFrame();
    EXPECT_FALSE(ads.IsReady());  // one on screen at a time
    GameObject* ad = World::Get().Find("HouseAd");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(World::Get().Find("Close"), nullptr);
    world().RunFrames(125);
    GameObject* close = World::Get().Find("Close");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Press();
    world().RunFrame();
    EXPECT_EQ(World::Get().Find("HouseAd"), nullptr);
    EXPECT_TRUE(ads.IsReady());
}

TEST_F(HouseAdTest, PlayNowOpensTheAdvertisedScene) {
    app::HouseAdProvider ads(Config());
    ads.Initialize("bubbles-test", false);
    ads.Show();
    world().RunFrame();
    // Pressed after a single frame, long before the card could be closed: the delay holds back
    // closing, not following the ad.
    World::Get().Find("PlayNow")->GetComponent<Button>()->Press();
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Columns");
}

TEST_F(HouseAdTest, ACardIsReadyNeverAfterTheFirstMatchAndAtMostOncePerSetTime) {
    app::HouseAdConfig c = Config();
    c.adFreeMatches = 1;
    c.minSecondsBetweenAds = 4.0f;
    app::HouseAdProvider ads(c);
    ads.Initialize("bubbles-test", false);
    struct Step {
        int matchesEnded;
        int frames;  // 1/60 s each, before the question
        bool ready;
    };
    // From the run's start: the first match, then time, then the second match.
    for (const Step step : {Step{1, 0, false}, Step{0, 300, false}, Step{1, 0, true}}) {
        // The steps add up on one provider. The 300 frames are 5 s, past the four-second gap, yet
        // one ended match is still within adFreeMatches = 1; the second makes a card ready at
        // once.
        for (int i = 0; i < step.matchesEnded; ++i) ads.MatchEnded();
        world().RunFrames(step.frames);
        EXPECT_EQ(ads.IsReady(), step.ready) << step.matchesEnded << " " << step.frames;
    }
    ads.Show();
    world().RunFrames(125);
    World::Get().Find("Close")->GetComponent<Button>()->Press();
    world().RunFrame();
    // After a card: the next only once the time has passed again, whatever the matches.
    for (const Step step : {Step{1, 0, false}, Step{1, 60, false}, Step{0, 130, true}}) {
        // Counted from Show, the questions come at 126, 186 and 316 frames: 2.1 s, 3.1 s and about
        // 5.3 s. At the last one only 3.2 s have passed since the close, so the gap has to run
        // from the showing.
        for (int i = 0; i < step.matchesEnded; ++i) ads.MatchEnded();
        world().RunFrames(step.frames);
        EXPECT_EQ(ads.IsReady(), step.ready) << step.matchesEnded << " " << step.frames;
    }
}

TEST_F(HouseAdTest, EscapeOrATapBesideTheCardClosesItOnceClosableATapOnTheCardDoesNot) {
    app::HouseAdProvider ads(Config());
    ads.Initialize("bubbles-test", false);
    // Down for one frame and up for the next, so that a later call counts as a new press and not
    // as the key still held.
    const auto key = [this] {
        Input::InjectKeyDown(KeyCode::Escape);
        world().RunFrame();
        Input::InjectKeyUp(KeyCode::Escape);
        world().RunFrame();
    };
    ads.Show();
    world().RunFrame();
    ASSERT_NE(World::Get().Find("HouseAd"), nullptr);
    key();
    EXPECT_NE(World::Get().Find("HouseAd"), nullptr) << "not before its delay";
    EXPECT_TRUE(ads.OnScreen());
    world().RunFrames(125);
    Input::InjectClick({270.0f, 800.0f});  // on the card, below its buttons
    world().RunFrames(2);
    EXPECT_NE(World::Get().Find("HouseAd"), nullptr);
    key();
    EXPECT_EQ(World::Get().Find("HouseAd"), nullptr);
    EXPECT_FALSE(ads.OnScreen());

    ads.Show();
    world().RunFrames(125);
    Input::InjectClick({20.0f, 20.0f});  // beside it
    world().RunFrames(2);
    EXPECT_EQ(World::Get().Find("HouseAd"), nullptr);
}

TEST_F(HouseAdTest, NoCardForThisBuildMeansNoAdReady) {
    app::HouseAdConfig c;
    c.cards = {{"NotInThisBuild", "t", "x", 0}, {"Here", "t", "x", 1}};
    app::HouseAdProvider ads(c);
    ads.Initialize("bubbles-test", false);
    EXPECT_FALSE(ads.IsReady());
}
