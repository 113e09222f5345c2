// The profile screen: its number format, the avatar choice and its limits, the rank recomputed on each
// refresh, and the developer score tools.
#include <gtest/gtest.h>

#include "../i18n/shell_fixture.h"
#include "platform/image.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "profile/player_profile.h"
#include "profile/profile_icons.h"
#include "shell/profile_screen/debug_add_score.h"
#include "shell/profile_screen/debug_pring_profile.h"
#include "shell/profile_screen/profile_information_ui.h"

using namespace platform;
using bubbles::ProfileInformationUI;

// Checks the score format on its own, then the profile screen in a world with hand-made labels,
// five avatars and four ranks. The tests, the screen and the developer tools share one stored
// profile, which short-lived PlayerProfile objects read and write. A PlayerProfile therefore has
// to run Initialization again to see what another one stored, and Refresh has to come between a
// change of the profile and a look at the labels.
TEST(ProfileScoreLineTest, AtLeastEightDigitsWithTheSignAhead) {
    struct Case {
        int value;
        const char* shown;
    };
    // Eight is the least number of digits and the sign is not counted: -1234 becomes a minus
    // followed by 00001234, and 123456789 keeps its nine digits. The lowest int has no positive
    // counterpart in its own type, so a formatter that simply negated the value would overflow on
    // the last case.
    for (const Case c : {Case{0, "Classic: 00000000"}, Case{1234, "Classic: 00001234"},
                         Case{123456789, "Classic: 123456789"}, Case{-1234, "Classic: -00001234"},
                         Case{-2147483647 - 1, "Classic: -2147483648"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ProfileInformationUI::ScoreLine("Classic: ", c.value), c.shown);
    }
}

class ProfileScreenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        bubbles::PlayerProfile guest;
        guest.Default();
        auto& icons = world().CreateObject("Icons").AddComponent<bubbles::ProfileIcons>();
        for (int i = 0; i < 5; ++i) icons.Avatars.push_back(std::make_shared<Sprite>());
        GameObject& o = world().CreateObject("Screen");
        screen = &o.AddComponent<ProfileInformationUI>();
        for (const char* name : {"Bubble Rookie", "Bubble Popper", "Bubble Master", "Bubble Legend"}) {
            bubbles::PlayerRaiting r;
            r.Name = name;
            screen->_raitings.Entries.push_back(r);
        }
        // A classic total of 1234 reaches the 100 of entry 1 and falls short of the 1000000 of
        // entry 2, so a refresh arrives at rank 1.
        screen->_raitings.Entries[1].Classic = 100;
        screen->_raitings.Entries[2].Classic = 1000000;
        screen->_classicScore = &Text("Classic");
        screen->_arcadeScore = &Text("Arcade");
        screen->_multiplayerScore = &Text("Multiplayer");
        screen->_raitingText = &Text("Rank");
        screen->_name = &Text("Name");
        screen->_avatar = &world().CreateObject("Avatar").AddComponent<UIImage>();
        // The references are set before this first frame, so they are in place once the screen
        // starts to run.
        world().RunFrame();
        icons_ = &icons;
    }
    UIText& Text(const char* name) { return world().CreateObject(name).AddComponent<UIText>(""); }
    void Refresh() {
        screen->UpdateInformation();
        // The labels are read two frames after the request, not straight after the call.
        world().RunFrames(2);
    }
    std::string Shown(const char* name) { return World::Get().Find(name)->GetComponent<UIText>()->text; }

    ProfileInformationUI* screen = nullptr;
    bubbles::ProfileIcons* icons_ = nullptr;
};

TEST_F(ProfileScreenTest, ARefreshShowsTheTotalsAndClimbsToTheRankTheyReach) {
    bubbles::PlayerProfile p;
    p.Initialization();
    p.SetScoreClassic(1234);
    p.SetScoreArcade(5);
    Refresh();
    EXPECT_EQ(Shown("Classic"), "Classic: 00001234");
    EXPECT_EQ(Shown("Arcade"), "Arcade: 00000005");
    EXPECT_EQ(Shown("Multiplayer"), "Multiplayer: 00000000");
    EXPECT_EQ(Shown("Rank"), "Bubble Popper");
    // The refresh stored the new rank through the profile storage, so p has to load again before
    // its own copy shows it.
    p.Initialization();
    EXPECT_EQ(p.Rank(), 1);
}

TEST_F(ProfileScreenTest, AnAvatarIndexOutsideTheCatalogueIsRefusedAndTheLastOneAccepted) {
    // Five avatars make 0 to 4 the valid indices, so 5 is the first one past the end. The index is
    // logged even though it is refused.
    screen->ChangeAvatar(5);
    EXPECT_EQ(CountLines(LogLevel::Info, "ChangeAvatar index:5"), 1);
    EXPECT_EQ(CountLines(LogLevel::Error, "Передан неверный индекс для изменения аватара!"), 1);
    bubbles::PlayerProfile p;
    p.Initialization();
    EXPECT_EQ(p.Icon(), 0);
    screen->ChangeAvatar(-1);
    // The captured log adds up over the test, so the second refusal brings the count from 1 to 2.
    EXPECT_EQ(CountLines(LogLevel::Error, "Передан неверный индекс для изменения аватара!"), 2);

    screen->ChangeAvatar(4);
    EXPECT_EQ(screen->_avatar->sprite, icons_->Avatars[4]);  // at once, before the refresh
    p.Initialization();
    EXPECT_EQ(p.Icon(), 4);
}

TEST_F(ProfileScreenTest, ClearScoreBringsTheLowestRankAndZeroTotals) {
    bubbles::PlayerProfile p;
    p.Initialization();
    // A score and a rank above the lowest are stored first, so the zeros and the lowest rank below
    // have to come from ClearScore.
    p.SetScoreClassic(5000);
    p.SetRank(1);
    auto& tools = world().CreateObject("Tools").AddComponent<bubbles::DebugAddScore>();
    tools.ClearScore();
    EXPECT_EQ(CountLines(LogLevel::Info, "CLEAR"), 1);
    Refresh();
    EXPECT_EQ(Shown("Rank"), "Bubble Rookie");
    for (const char* line : {"Classic", "Arcade", "Multiplayer"})
        EXPECT_NE(Shown(line).find("00000000"), std::string::npos) << line;
}

TEST_F(ProfileScreenTest, AddScoreBuildsOnItsOwnCopiesNotOnWhatAGameStoredMeanwhile) {
    bubbles::PlayerProfile p;
    p.Initialization();
    p.SetScoreClassic(1000);
    auto& tools = world().CreateObject("Tools").AddComponent<bubbles::DebugAddScore>();
    tools.AddScore();
    // p still holds the totals from before the tool ran. Loading again puts the game's 100 points
    // on top of what the tool has just stored.
    p.Initialization();
    p.SetScoreClassic(p.ScoreClassic() + 100);  // a game records its points
    // The second call writes totals worked out from the tool's own copies over the stored ones, so
    // it does not add to the points recorded in between.
    tools.AddScore();
    p.Initialization();
    EXPECT_EQ(p.ScoreClassic(), 1100);
    EXPECT_EQ(p.ScoreArcade(), 100);
}

TEST_F(ProfileScreenTest, ThePrintedProfileCarriesNoPassword) {
    bubbles::PlayerProfile p;
    p.Initialization();
    p.SetPwd("s3cret-pass");
    auto& printer = world().CreateObject("Printer").AddComponent<bubbles::DebugPringProfile>();
    printer.PrintProfile();
    // Without this check the loop below would pass on an empty log without having looked at a
    // single line.
    ASSERT_FALSE(lines().empty());
    for (const auto& [level, text] : lines()) EXPECT_EQ(text.find("s3cret-pass"), std::string::npos);
    // Finding the guest in the last line shows that the profile was really printed, so the absence
    // of the password means something.
    EXPECT_NE(lines().back().second.find("Guest"), std::string::npos);
}
