// Tutorial routing and its flags, and the one ad a game scene shows after its end.
#include <gtest/gtest.h>

#include <string>

#include "../i18n/shell_fixture.h"
#include "match/bubble_global_game_state.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "shell/ad_service.h"
#include "shell/bubble_tutorial.h"
#include "shell/bubble_tutorial_show.h"
#include "shell/show_ad.h"

using namespace platform;

namespace {

// Counts the ads shown; ready while `ready` says so.
class CountingProvider : public shell::AdProvider {
  public:
    bool supported = true;
    bool ready = true;
    int shown = 0;
    int initialised = 0;
    bool IsSupported() const override { return supported; }
    void Initialize(const std::string&, bool testMode) override {
        // Each initialisation must ask for real ads, so a call with test mode on fails whichever
        // ShowAdTest case is running.
        EXPECT_FALSE(testMode);
        ++initialised;
    }
    bool IsReady() const override { return ready; }
    void Show() override { ++shown; }
};

}  // namespace

class TutorialTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The lambda keeps only the pointer, which stays valid after the loop because string
        // literals live as long as the program.
        for (const char* name : {"Menu", "TapGame", "TapTutorial", "GunGame", "GunTutorial"})
            SceneManager::Register(name, [name] {
                GameObject& o = World::Get().CreateObject("Root");
                if (std::string(name) == "Menu") o.AddComponent<shell::BubbleTutorialShow>();
                // Both tutorial scenes match here, and each is told which game follows it:
                // TapTutorial leads to TapGame, GunTutorial to GunGame. The two game scenes get a
                // bare Root.
                if (std::string(name).find("Tutorial") != std::string::npos)
                    o.AddComponent<shell::BubbleTutorial>()._nextScene =
                        std::string(name) == "TapTutorial" ? "TapGame" : "GunGame";
            });
    }
    // Takes the menu entry as a member pointer, so one helper serves both kinds of play. It
    // reloads Menu each time, because the previous call may have left another scene active.
    std::string Enter(void (shell::BubbleTutorialShow::*entry)()) {
        SceneManager::LoadSceneNow("Menu");
        world().RunFrame();
        (FindObjectOfType<shell::BubbleTutorialShow>()->*entry)();
        // The scene name is read only after these frames, so a scene change requested by the entry
        // has time to happen.
        world().RunFrames(2);
        return SceneManager::GetActiveScene().name;
    }
};

TEST_F(TutorialTest, AFreshDeviceGoesThroughTheTutorialOnceThenStraightToTheGame) {
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckTapGame), "TapTutorial");
    FindObjectOfType<shell::BubbleTutorial>()->TutorialTapReady();
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame");
    EXPECT_EQ(Prefs::GetInt("TutorialTap"), 1);
    // The flag written by the first pass survives the reload of Menu, so the same entry now skips
    // the tutorial.
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckTapGame), "TapGame");
    // The other kind of play keeps its own tutorial.
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckGunGame), "GunTutorial");
}

TEST_F(TutorialTest, ResetBringsBothTutorialsBack) {
    Prefs::SetInt("TutorialTap", 1);
    Prefs::SetInt("TutorialGun", 1);
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckGunGame), "GunGame");
    Enter(&shell::BubbleTutorialShow::CheckTapGame);
    // The last Enter ended in a scene without a BubbleTutorialShow, so Menu must be loaded again
    // before the lookup below.
    SceneManager::LoadSceneNow("Menu");
    world().RunFrame();
    FindObjectOfType<shell::BubbleTutorialShow>()->ResetTutorial();
    EXPECT_EQ(CountLines(LogLevel::Info, "Tutorial is reset!"), 1);
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckTapGame), "TapTutorial");
    EXPECT_EQ(Enter(&shell::BubbleTutorialShow::CheckGunGame), "GunTutorial");
}

class ShowAdTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto owned = std::make_unique<CountingProvider>();
        // The raw pointer is taken before the move, which leaves `owned` empty. The tests use it
        // to change readiness and read the counts.
        provider = owned.get();
        // The provider goes in before ShowAd is added, so the component finds it when it starts.
        shell::AdService::SetProvider(std::move(owned));
        GameObject& scene = world().CreateObject("Game");
        state = &scene.AddComponent<bubbles::BubbleGlobalGameState>();
        scene.AddComponent<shell::ShowAd>();
        world().RunFrame();
    }
    void TearDown() override {
        // The provider is set through a static call, so it would otherwise carry over into the
        // next test.
        shell::AdService::SetProvider(nullptr);
        ShellTest::TearDown();
    }
    CountingProvider* provider = nullptr;
    bubbles::BubbleGlobalGameState* state = nullptr;
};

TEST_F(ShowAdTest, TwoEndsShowOneAdHalfASecondAfterTheFirst) {
    EXPECT_EQ(provider->initialised, 1);
    state->SetEndGame();
    // The two runs bracket the half second: nothing at 0.45 s, one ad by 0.55 s.
    RunFor(0.45f);
    EXPECT_EQ(provider->shown, 0);
    RunFor(0.1f);
    EXPECT_EQ(provider->shown, 1);
    state->SetEndGame();
    RunFor(1.0f);
    EXPECT_EQ(provider->shown, 1);
}

TEST_F(ShowAdTest, AnEndWithNoAdReadyLeavesTheAdForALaterEnd) {
    provider->ready = false;
    state->SetEndGame();
    RunFor(1.0f);
    EXPECT_EQ(provider->shown, 0);
    // The failed attempt must not use up the scene's one ad, so the next end can still show it.
    provider->ready = true;
    state->SetEndGame();
    RunFor(1.0f);
    EXPECT_EQ(provider->shown, 1);
}

TEST_F(ShowAdTest, EndsCloseTogetherStillShowOneAd) {
    state->SetEndGame();
    // The second end comes while the first is still waiting. Separate half-second waits would
    // finish at about 0.5 s and 0.7 s, both inside the run below, so a duplicate would be counted.
    RunFor(0.2f);
    state->SetEndGame();
    RunFor(1.0f);
    EXPECT_EQ(provider->shown, 1);
}
