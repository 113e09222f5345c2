// The shared scene switcher: one for the run, kept across scenes, reloads by name; pre-loads held back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../i18n/shell_fixture.h"
#include "platform/scene_manager.h"
#include "shell/app_scene_controller.h"
#include "shell/app_scene_switcher.h"

using namespace platform;
using shell::AppSceneSwitcher;

// Registers three scenes that bring a switcher of their own and count their builds, then checks
// which switcher survives and which scene is active. Scene indices follow the order of
// registration: 0 is One, 1 is Two and 2 is Three. A load asked for through the switcher is given
// a few frames before the active scene is read.
class SceneSwitcherTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Each scene brings a switcher of its own and counts its builds.
        for (const char* name : {"One", "Two", "Three"})
            SceneManager::Register(name, [this, name] {
                ++builds[name];
                World::Get().CreateObject(std::string("Switcher") + name).AddComponent<AppSceneSwitcher>();
            });
    }
    std::map<std::string, int> builds;
};

TEST_F(SceneSwitcherTest, TheFirstSwitcherStaysAcrossScenesThatBringTheirOwn) {
    SceneManager::LoadSceneNow("One");
    world().RunFrame();
    AppSceneSwitcher* first = AppSceneSwitcher::Instance();
    ASSERT_NE(first, nullptr);
    first->LoadScene("Two");
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    EXPECT_EQ(AppSceneSwitcher::Instance(), first);
    // Scene Two has built its own switcher by now, so a count of one shows that the newcomer gave
    // way to the first.
    EXPECT_EQ(FindObjectsOfType<AppSceneSwitcher>().size(), 1u);
    AppSceneSwitcher::Instance()->LoadScene(2);
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Three");
    EXPECT_EQ(AppSceneSwitcher::Instance(), first);
}

TEST_F(SceneSwitcherTest, ReloadOfASceneLoadedByIndexLoadsItByName) {
    SceneManager::LoadSceneNow("One");
    world().RunFrame();
    AppSceneSwitcher::Instance()->LoadScene(1);
    world().RunFrames(2);
    World::Get().CreateObject("Buttons").AddComponent<shell::AppSceneController>().ReloadScene();
    world().RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    // One build comes from the load by index and one from the reload. The name of the active scene
    // would be the same had the reload done nothing, so the count is what proves it.
    EXPECT_EQ(builds["Two"], 2);
}

TEST_F(SceneSwitcherTest, APreloadIsHeldBackAndDoesNotBlockLaterLoads) {
    SceneManager::LoadSceneNow("One");
    world().RunFrame();
    AppSceneSwitcher::Instance()->PreLoadScene("Two");
    world().RunFrames(30);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One");
    // The pre-load of Two is still pending here, and this later load has to finish past it.
    auto op = SceneManager::LoadSceneAsync("Three");
    world().RunFrames(10);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Three");
}
