// The desktop's house ads: cards for scenes of this build only, one on screen at a time, closable after
// their delay.
#include <gtest/gtest.h>

#include "../platform/world_fixture.h"
#include "app/house_ad_provider.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

using namespace platform;

// Registers two scenes with empty builders and makes Here the active one, so a card can fail
// either because its scene is unknown or because the player is already in it.
class HouseAdTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        UIEventSystem::Install();
        SceneManager::Register("Here", [] {});
        SceneManager::Register("Columns", [] {});
        SceneManager::LoadSceneNow("Here");
    }
    // Only the Columns card can be shown: the first names a scene that is not registered and the
    // second the active one.
    static app::HouseAdConfig Config() {
        app::HouseAdConfig c;
        c.closeDelaySec = 2.0f;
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
    // The ad is up but cannot be closed yet: the button does not exist before the delay is over.
    EXPECT_EQ(World::Get().Find("Close"), nullptr);
    // At 60 frames a second the two second delay is 120 frames, so 125 leave a small margin.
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
    World::Get().Find("PlayNow")->GetComponent<Button>()->Press();
    // The frames give the scene change time to happen before the active scene is read.
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Columns");
}

TEST_F(HouseAdTest, NoCardForThisBuildMeansNoAdReady) {
    app::HouseAdConfig c;
    c.cards = {{"NotInThisBuild", "t", "x", 0}, {"Here", "t", "x", 1}};
    app::HouseAdProvider ads(c);
    ads.Initialize("bubbles-test", false);
    // Initialising is not enough: without a usable card the provider stays unready, so callers can
    // ask before they show anything.
    EXPECT_FALSE(ads.IsReady());
}
