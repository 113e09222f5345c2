// The whole application as a player walks it, driven by caption taps: start-up, sign-in, the menu's
// windows, the first game through its tutorial, and what a script learns when a button never appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "cli_runner.h"

namespace {

// What one scripted run left behind, sorted by kind so that a test can compare whole sequences.
// exitCode starts at -1, so a result that was never filled in cannot pass for a run that ended
// with 0.
struct FlowRun {
    int exitCode = -1;
    std::vector<std::string> scenes;
    std::vector<std::string> windows;
    std::vector<std::string> events;  // every line's kind, in order
    std::string err;
};

// Runs a headless bubbles with the script, on the settings file of dir, and sorts its state lines.
FlowRun Play(const std::string& script, const testing_support::TempDir& dir, float seconds = 12.0f,
             const std::string& extra = "") {
    const testing_support::ScriptedRun run = testing_support::RunScript(script, dir, seconds, extra);
    FlowRun r;
    r.exitCode = run.exitCode;
    r.err = run.err;
    r.scenes = run.Scenes();
    r.windows = run.Names("window");
    // A line without an event key is kept as an empty string, so events holds one entry per state
    // line and the order stays that of the output.
    for (const auto& e : run.events) r.events.push_back(e.value("event", ""));
    return r;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(AppFlowTest, AFreshDeviceMeetsTheTutorialOnceAndGoesStraightToTheGameNextTime) {
    testing_support::TempDir dir;
    // Each tap is given time 0 although its button appears only after the one before it was
    // pressed, so a tap has to wait for its caption. "tap game" here and "Tap game" in the second
    // run must both find the button, whatever the case of the letters.
    const FlowRun first = Play("0 tap \"Play as guest\"\n0 tap \"tap game\"\n0 tap \"Skip\"\n", dir, 8);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.scenes, (Names{"First", "SignIn", "Menu", "TapTutorial", "TapGame"}));

    // The same dir as before: the settings file of the first run is what tells this one that the
    // tutorial has been seen. The guest still has to be chosen again at every start.
    const FlowRun second = Play("0 tap \"Play as guest\"\n0 tap \"Tap game\"\n", dir, 6);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.scenes, (Names{"First", "SignIn", "Menu", "TapGame"}));
}

TEST(AppFlowTest, TheGunGameToo) {
    testing_support::TempDir dir;
    const FlowRun first =
        Play("0 tap \"Play as guest\"\n0 tap \"Gun game\"\n0 tap \"Skip\"\n0 tap \"Menu\"\n", dir, 8);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // The gun game's way out leads through SignIn, which knows the player and goes on to the menu.
    EXPECT_EQ(first.scenes, (Names{"First", "SignIn", "Menu", "GunTutorial", "GunGame", "SignIn", "Menu"}));
    const FlowRun second = Play("0 tap \"Play as guest\"\n0 tap \"Gun game\"\n", dir, 5);
    // The script has no tap on Skip, so a tutorial shown a second time would leave GunTutorial as
    // the last scene.
    EXPECT_EQ(second.scenes.back(), "GunGame");
}

TEST(AppFlowTest, EveryMenuWindowOpensAndLeadsBack) {
    testing_support::TempDir dir;
    const FlowRun r = Play(
        "0 tap \"Play as guest\"\n"
        "0 tap \"Settings\"\n0 tap \"Back\"\n"
        "0 tap \"About\"\n0 tap \"Back\"\n"
        "0 tap \"Profile\"\n0 tap \"Back\"\n"
        "0 tap \"Columns\"\n",
        dir, 10);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Main is reported again after each Back, hence its place between the windows. Columns starts
    // a scene instead of opening a window, so the list ends with Main.
    EXPECT_EQ(r.windows, (Names{"Loader", "Main", "Settings", "Main", "About", "Main", "Profile", "Main"}));
    EXPECT_EQ(r.scenes.back(), "TapGameColumns");
}

TEST(AppFlowTest, AGamesSettingsLeadBackToTheMenu) {
    testing_support::TempDir dir;
    const FlowRun r =
        Play("0 tap \"Play as guest\"\n0 tap \"Columns\"\n0 tap \"Settings\"\n0 tap \"Menu\"\n", dir, 8);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Settings opens as a window over the game and adds no scene, and this way out goes to Menu
    // directly, without the SignIn that the gun game passes through.
    EXPECT_EQ(r.scenes, (Names{"First", "SignIn", "Menu", "TapGameColumns", "Menu"}));
    EXPECT_EQ(r.windows.back(), "Main");
}

TEST(AppFlowTest, TheOtherGamesAreReachedAndLeftThroughTheirSettings) {
    testing_support::TempDir dir;
    // Both games are played in one run, so the second is started from the menu that the first one
    // led back to.
    const FlowRun r = Play(
        "0 tap \"Play as guest\"\n0 tap \"Vs computer\"\n0 tap \"Settings\"\n0 tap \"Menu\"\n"
        "0 tap \"Arcade\"\n0 tap \"Settings\"\n0 tap \"Menu\"\n",
        dir, 12);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes, (Names{"First", "SignIn", "Menu", "AiGame", "Menu", "Arcade", "Menu"}));
}

TEST(AppFlowTest, TheMenuSpeaksGermanOnceTheLanguageIsSwitched) {
    testing_support::TempDir dir;
    const FlowRun r = Play(
        "0 tap \"Play as guest\"\n0 tap \"Settings\"\n0 tap \"Deutsch\"\n0 tap \"Zurück\"\n"
        "0 tap \"über das spiel\"\n0 tap \"Zurück\"\n0 tap \"Blasen tippen\"\n0 tap \"Überspringen\"\n",
        dir, 10);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes.back(), "TapGame");
    // The choice is stored: the next start greets in German.
    const FlowRun again = Play("0 tap \"Als Gast spielen\"\n", dir, 3);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.scenes.back(), "Menu");
}

TEST(AppFlowTest, ACaptionThatNeverAppearsStopsTheRunNamingWhatWasThere) {
    testing_support::TempDir dir;
    const FlowRun r = Play("0 tap \"Play as guest\"\n0 tap \"Fly to the moon\"\n", dir, 30);
    // 3 is the exit code of a run stopped by a caption that never came; the player's run in the
    // developer test ends the same way.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("\"Fly to the moon\""), std::string::npos) << r.err;
    // Settings and Quit are entries of the menu, so finding them in the message also shows that
    // the first tap had worked.
    EXPECT_NE(r.err.find("\"Settings\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"Quit\""), std::string::npos) << r.err;
    // Every entry of this build's menu can be pressed, so every one is offered.
    EXPECT_NE(r.err.find("\"Online\""), std::string::npos) << r.err;
    // Exactly one newline: the whole complaint is a single line, and nothing else may be written
    // to the error output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(AppFlowTest, OnlyDeveloperRunsReachTheDeveloperWindow) {
    testing_support::TempDir dir;
    const std::string script = "0 tap \"Play as guest\"\n0 tap \"Developer\"\n0 tap \"Physics test\"\n";
    // Without --developer the menu has no such caption, so the script stops at its second tap.
    const FlowRun player = Play(script, dir, 30);
    EXPECT_EQ(player.exitCode, 3);
    const FlowRun developer = Play(script, dir, 6, "--developer");
    EXPECT_EQ(developer.exitCode, 0) << developer.err;
    EXPECT_EQ(developer.windows.back(), "Developer");
    EXPECT_EQ(developer.scenes.back(), "PhysicsTest");
}

TEST(AppFlowTest, TheArrowsAimAndSpaceThrowsInTheShooters) {
    testing_support::TempDir dir;
    // --scene starts the arcade directly, so no sign-in is needed. The keys carry real times: the
    // throw at 2.0 leaves the bubble 1.5 seconds to land before the run ends at 3.5.
    const FlowRun r =
        Play("1.5 key left\n1.7 key left\n2.0 key space\n", dir, 3.5, "--scene Arcade --seed 3");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), "attached"), r.events.end());
}

// The sign-in screen's own buttons answer on the first visit and on every later one (a guest's
// "Log in" leads back to it).
TEST(AppFlowTest, EveryButtonOfTheSignInScreenWorksOnEveryVisit) {
    testing_support::TempDir dir;
    const std::string visit =
        "0 tap \"Sign up\"\n0 tap \"Back\"\n0 tap \"Sign in\"\n0 tap \"Close\"\n0 tap \"Play as guest\"\n";
    const std::string again = "0 tap \"Profile\"\n0 tap \"Log in\"\n";
    const FlowRun r = Play(visit + again + visit + again + visit, dir, 20);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes, (Names{"First", "SignIn", "Menu", "SignIn", "Menu", "SignIn", "Menu"}));
}
