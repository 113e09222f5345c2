/*
 * Checks how a player's record is created, clamped, stored, switched between accounts and
 * exchanged as JSON. Most tests load a profile from the stored settings, write through its
 * setters, then compare the value held in memory with the entry in Prefs or CredentialStore, often
 * through a second load. The setting "Id" names the current account, and that account's other keys
 * are its id plus a suffix, so account "abc" keeps its name under "abcUserName". Both stores are
 * shared by the whole process, which is why loops over cases empty Prefs before each round.
 */
#include "profile/player_profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>

#include "platform/credential_store.h"
#include "platform/prefs.h"
#include "profile_fixture.h"

using bubbles::ArgumentException;
using bubbles::PlayerProfile;
using platform::CredentialStore;
using platform::Prefs;

namespace {
// Each call reads the stored settings afresh, so a call made after a write stands for the next
// start of the game. It shows what was really stored, not what an earlier object still holds.
PlayerProfile Loaded() {
    PlayerProfile p;
    p.Initialization();
    return p;
}
}  // namespace

// Nothing is stored yet, so the getters return defaults and the load itself must write the keys
// checked below.
TEST_F(ProfileTest, AFreshDeviceLoadsTheGuestAndCreatesItsKeys) {
    const PlayerProfile p = Loaded();
    EXPECT_EQ(p.Id(), "Guest");
    EXPECT_EQ(p.Name(), "Guest");
    EXPECT_EQ(p.Email(), "Guest");
    EXPECT_EQ(p.Pwd(), "");
    EXPECT_EQ(p.Icon(), 0);
    EXPECT_EQ(p.Rank(), 0);
    EXPECT_EQ(p.ScoreClassic() + p.ScoreArcade() + p.ScoreMultiplayer(), 0);
    EXPECT_EQ(Prefs::GetString("Id"), "Guest");
    for (const char* suffix :
         {"UserName", "Email", "Icon", "Rank", "ScoreClassic", "ScoreArcade", "ScoreMultiplayer"})
        EXPECT_TRUE(Prefs::HasKey(std::string("Guest") + suffix)) << suffix;
    // The password is the exception among the fields: a guest has none, and loading must not leave
    // an empty entry for it in either store.
    EXPECT_FALSE(Prefs::HasKey("GuestPwd"));
    EXPECT_FALSE(CredentialStore::Read("GuestPwd").has_value());
}

// Icon and rank are both limited, but at different moments, and a change that treats them alike
// breaks this table. The setter for the icon stores the limited value, while the one for the rank
// stores its argument untouched and limits only what the object holds.
TEST_F(ProfileTest, IconIsStoredClampedRankIsStoredAsWrittenScoresAreUnlimited) {
    struct Case {
        const char* name;
        std::function<void(PlayerProfile&)> write;
        std::function<int(const PlayerProfile&)> held;
        const char* key;
        // SetRank(9) gives 3, 9, 3: the object holds 3, Prefs keeps 9, and the next load limits
        // the 9 to 3 again. SetIcon(7) gives 4, 4, 4 because the limit is applied before storing.
        int heldValue, storedValue, reloadedValue;
    };
    const auto icon = [](const PlayerProfile& p) { return p.Icon(); };
    const auto rank = [](const PlayerProfile& p) { return p.Rank(); };
    const auto classic = [](const PlayerProfile& p) { return p.ScoreClassic(); };
    for (const Case& c : {
             Case{"icon above", [](PlayerProfile& p) { p.SetIcon(7); }, icon, "GuestIcon", 4, 4, 4},
             Case{"icon below", [](PlayerProfile& p) { p.SetIcon(-1); }, icon, "GuestIcon", 0, 0, 0},
             Case{"icon in range", [](PlayerProfile& p) { p.SetIcon(3); }, icon, "GuestIcon", 3, 3, 3},
             Case{"rank above", [](PlayerProfile& p) { p.SetRank(9); }, rank, "GuestRank", 3, 9, 3},
             Case{"rank below", [](PlayerProfile& p) { p.SetRank(-2); }, rank, "GuestRank", 0, -2, 0},
             Case{"huge score", [](PlayerProfile& p) { p.SetScoreClassic(INT_MAX); }, classic,
                  "GuestScoreClassic", INT_MAX, INT_MAX, INT_MAX},
             Case{"negative score", [](PlayerProfile& p) { p.SetScoreClassic(-40); }, classic,
                  "GuestScoreClassic", -40, -40, -40},
         }) {
        SCOPED_TRACE(c.name);
        // Without this the next case would load the number the previous one left under the same
        // guest key.
        Prefs::DeleteAll();
        PlayerProfile p = Loaded();
        c.write(p);
        EXPECT_EQ(c.held(p), c.heldValue);
        EXPECT_EQ(Prefs::GetInt(c.key), c.storedValue);
        EXPECT_EQ(c.held(Loaded()), c.reloadedValue);
    }
}

// SetId switches which account later writes belong to. Values written before it stay under the old
// id, so the order of SetId and the other setters decides whose record changes.
TEST_F(ProfileTest, WritingTheIdFirstMovesTheRecordToTheNewAccount) {
    PlayerProfile p = Loaded();
    p.SetScoreClassic(500);
    p.SetId("abc");
    p.SetName("Ann");
    EXPECT_EQ(Prefs::GetString("Id"), "abc");
    EXPECT_EQ(Prefs::GetString("abcUserName"), "Ann");
    EXPECT_EQ(Prefs::GetString("GuestUserName"), "Guest");

    // A second copy loads the new account; the guest keeps its own record for later.
    PlayerProfile other = Loaded();
    EXPECT_EQ(other.Name(), "Ann");
    // The 500 was written while the guest was current, so it lies under the guest's key and the
    // new account starts from 0.
    EXPECT_EQ(other.ScoreClassic(), 0);
    other.SetScoreClassic(70);
    // Going back to the guest has to read the guest's record again: the object held 70 a moment
    // ago and must now show 500.
    other.Default();
    EXPECT_EQ(other.Id(), "Guest");
    EXPECT_EQ(other.ScoreClassic(), 500);
    // The object still holds the guest's 500 here. Switching the id must not write that number
    // under "abc", or the 70 stored there would be lost before Initialization reads it.
    other.SetId("abc");
    other.Initialization();
    EXPECT_EQ(other.ScoreClassic(), 70) << "an account's record comes back when it is current again";
}

TEST_F(ProfileTest, EmptyStringsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(PlayerProfile&)> write;
        std::function<std::string(const PlayerProfile&)> held;
        // Null for the password, which has no key in Prefs to compare.
        const char* key;
    };
    for (const Case& c : {
             Case{"Name", [](PlayerProfile& p) { p.SetName(""); }, [](auto& p) { return p.Name(); },
                  "abcUserName"},
             Case{"Email", [](PlayerProfile& p) { p.SetEmail(""); }, [](auto& p) { return p.Email(); },
                  "abcEmail"},
             Case{"Pwd", [](PlayerProfile& p) { p.SetPwd(""); }, [](auto& p) { return p.Pwd(); }, nullptr},
             Case{"Id", [](PlayerProfile& p) { p.SetId(""); }, [](auto& p) { return p.Id(); }, "Id"},
         }) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        PlayerProfile p = Loaded();
        p.SetId("abc");
        p.SetName("Ann");
        p.SetEmail("ann@example.org");
        p.SetPwd("hunter2");
        // Both the held and the stored value are taken before the refused write, because a setter
        // that stored first and checked afterwards would throw correctly and still do damage.
        const std::string before = c.held(p);
        const std::string storedBefore = c.key ? Prefs::GetString(c.key) : "";
        try {
            c.write(p);
            // Reached only when the setter did not throw. It records a failure without leaving the
            // test, so the checks for unchanged values still run.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Value cannot be null or empty.");
            EXPECT_EQ(e.ParamName(), "value");
        }
        EXPECT_EQ(c.held(p), before);
        if (c.key) {
            EXPECT_EQ(Prefs::GetString(c.key), storedBefore);
        }
        // Read by its full key and not through the profile, so the check also holds for the
        // refused id: the account's password entry must survive each of the four cases.
        EXPECT_EQ(CredentialStore::Read("abcPwd").value_or(""), "hunter2");
    }
}

TEST_F(ProfileTest, APasswordLivesOnlyInTheProtectedStoreAndAnOldPlainOneIsMoved) {
    {
        PlayerProfile p = Loaded();
        p.SetId("abc");
        p.SetPwd("hunter2");
        EXPECT_FALSE(Prefs::HasKey("abcPwd"));
        EXPECT_EQ(CredentialStore::Read("abcPwd").value_or(""), "hunter2");
    }
    // An earlier build's plain key for another account.
    Prefs::SetString("Id", "old");
    // The password sits under its plain key and has no protected entry yet. Loading must copy it
    // to CredentialStore and then delete the plain key.
    Prefs::SetString("oldPwd", "pl4in");
    const PlayerProfile p = Loaded();
    EXPECT_EQ(p.Pwd(), "pl4in");
    EXPECT_FALSE(Prefs::HasKey("oldPwd"));
    EXPECT_EQ(CredentialStore::Read("oldPwd").value_or(""), "pl4in");
    // The plain key is gone by now, so this value can only come from the protected store.
    EXPECT_EQ(Loaded().Pwd(), "pl4in") << "the next load reads the protected entry";
}

TEST_F(ProfileTest, APlainPasswordStaysWhereItIsWhenTheProtectedStoreCannotTakeIt) {
    Prefs::SetString("Id", "old");
    Prefs::SetString("oldPwd", "pl4in");
    // The fixture has opened a working store, which must be closed before a failing Open can take
    // its place.
    CredentialStore::Close();
    // A file where the store's folder should be: the store cannot open.
    const std::string blocked = Dir() / "blocked";
    { std::ofstream(blocked) << "x"; }
    // An assertion that stops the test, because with a working store the password would be moved
    // and the checks below would say nothing about the failing case.
    ASSERT_FALSE(CredentialStore::Open(blocked));
    const PlayerProfile p = Loaded();
    // The failed move must not cost the player the sign-in: the password is still available in
    // memory.
    EXPECT_EQ(p.Pwd(), "pl4in");
    EXPECT_EQ(Prefs::GetString("oldPwd"), "pl4in") << "the only copy must not be deleted";
}

TEST_F(ProfileTest, ADamagedRecordWithEmptyStringsStillLoadsWhole) {
    Prefs::SetString("Id", "abc");
    Prefs::SetString("abcUserName", "");
    Prefs::SetString("abcEmail", "");
    Prefs::SetInt("abcScoreClassic", 900);
    PlayerProfile p;
    // The setters throw on empty strings, so a load that passed stored text straight to them would
    // fail here. An empty entry has to be replaced by the default instead.
    ASSERT_NO_THROW(p.Initialization());
    EXPECT_EQ(p.Id(), "abc");
    EXPECT_EQ(p.Name(), "Guest");
    // Shows that loading went on past the two empty strings and still read the rest of the record.
    EXPECT_EQ(p.ScoreClassic(), 900);
    for (const char* suffix : {"UserName", "Email", "Icon", "Rank", "ScoreArcade", "ScoreMultiplayer"})
        EXPECT_TRUE(Prefs::HasKey(std::string("abc") + suffix)) << suffix;
    // The default is also written back over the empty entry, so the record is repaired in the
    // store and not only in memory.
    EXPECT_EQ(Prefs::GetString("abcUserName"), "Guest");

    // An empty current id falls back to the guest instead of refusing to start.
    Prefs::SetString("Id", "");
    EXPECT_EQ(Loaded().Id(), "Guest");
}

TEST_F(ProfileTest, TheTextFormListsEverythingButThePassword) {
    PlayerProfile p = Loaded();
    p.SetId("abc");
    p.SetName("Ann");
    p.SetEmail("ann@example.org");
    p.SetPwd("hunter2");
    p.SetIcon(2);
    p.SetRank(1);
    p.SetScoreClassic(1200);
    p.SetScoreArcade(30);
    p.SetScoreMultiplayer(450);
    EXPECT_EQ(p.ToString(),
              "Name: Ann\nEmail: ann@example.org\nId: abc\nProfileIcon (index): 2\nScoreClassic: 1200\n"
              "ScoreArcade: 30\nScoreMultiplayer: 450\nRank: 1");
    // Already implied by the exact text above, but it keeps the rule in force if that text is
    // edited when a field is added.
    EXPECT_EQ(p.ToString().find("hunter2"), std::string::npos);
}

TEST_F(ProfileTest, TheExchangedRecordIsExactAndReadsIntoADetachedProfile) {
    PlayerProfile p = Loaded();
    p.SetId("abc");
    p.SetName("Ann \"the\" Pop");
    p.SetEmail("ann@example.org");
    p.SetPwd("hunter2");
    p.SetIcon(2);
    p.SetRank(3);
    p.SetScoreClassic(1200);
    p.SetScoreArcade(30);
    p.SetScoreMultiplayer(450);
    const std::string record = p.ToRecord();
    // Compared as text because the order of members is part of the format. The password member is
    // present but empty, although a password was set above.
    EXPECT_EQ(record,
              R"({"_scoreMultiplayer":450,"_scoreArcade":30,"_scoreClassic":1200,"_icon":2,"_rank":3,)"
              R"("_email":"ann@example.org","_name":"Ann \"the\" Pop","_pwd":"","_id":"abc"})");

    // With Prefs empty, any key found further down can only have been written by the detached
    // profile.
    Prefs::DeleteAll();
    auto read = PlayerProfile::FromRecord(record);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->IsDetached());
    EXPECT_EQ(read->Name(), "Ann \"the\" Pop");
    EXPECT_EQ(read->ScoreMultiplayer(), 450);
    EXPECT_EQ(read->Rank(), 3);
    EXPECT_EQ(read->ToRecord(), record);
    read->SetScoreClassic(5);
    read->SetName("Bob");
    EXPECT_FALSE(Prefs::HasKey("abcUserName")) << "a received profile never touches the stored settings";
    EXPECT_FALSE(Prefs::HasKey("abcScoreClassic"));
    EXPECT_FALSE(Prefs::HasKey("Id"));

    // Two kinds of unusable number: "four" is a string, and 99999999999 is larger than an int can
    // hold (2147483647). Both leave 0 and neither spoils the name beside them.
    auto partial = PlayerProfile::FromRecord(R"({"_name":"Zed","_icon":"four","_rank":99999999999})");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->Name(), "Zed");
    // A detached profile without an id stays empty; the "Guest" default belongs to stored
    // profiles.
    EXPECT_EQ(partial->Id(), "");
    EXPECT_EQ(partial->Icon(), 0) << "a member of the wrong type keeps its default";
    EXPECT_EQ(partial->Rank(), 0);
    EXPECT_EQ(partial->ToRecord(),
              R"({"_scoreMultiplayer":0,"_scoreArcade":0,"_scoreClassic":0,"_icon":0,"_rank":0,)"
              R"("_email":"","_name":"Zed","_pwd":"","_id":""})");

    // A peer's avatar and rank are held within the pictures there are, as the setters hold them.
    auto beyond = PlayerProfile::FromRecord(R"({"_icon":99,"_rank":-5})");
    ASSERT_TRUE(beyond.has_value());
    EXPECT_EQ(beyond->Icon(), PlayerProfile::kMaxIcon);
    EXPECT_EQ(beyond->Rank(), 0);

    // "[1,2]" and "\"text\"" are valid JSON but not objects, so they are refused like text that
    // does not parse.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"_name\":"})
        EXPECT_FALSE(PlayerProfile::FromRecord(bad).has_value()) << bad;
}

// These readers take the key exactly as given and put no account id in front, as "s" and "i" show.
TEST_F(ProfileTest, SettingReadersFallBackToGuestAndZero) {
    EXPECT_EQ(PlayerProfile::GetStringSetting("nothing"), "Guest");
    EXPECT_EQ(PlayerProfile::GetIntSetting("nothing"), 0);
    Prefs::SetString("s", "v");
    Prefs::SetInt("i", 12);
    EXPECT_EQ(PlayerProfile::GetStringSetting("s"), "v");
    EXPECT_EQ(PlayerProfile::GetIntSetting("i"), 12);
}
