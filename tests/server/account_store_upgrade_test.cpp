// An account file made before provider sign-in existed opens as it is and takes provider identities.
#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "accounts/sqlite_account_store.h"
#include "platform/sqlite_db.h"

namespace {

// The tables as the first account service made them, with one e-mail account.
const char* kEarlierSchema = R"(
CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL, photo_url TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL DEFAULT '');
CREATE TABLE refresh_tokens (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  expires_ms INTEGER NOT NULL);
CREATE TABLE access_tokens (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),
  refresh_digest TEXT NOT NULL, expires_ms INTEGER NOT NULL);
CREATE TABLE signin_failures (email_key TEXT NOT NULL, at_ms INTEGER NOT NULL);
INSERT INTO users VALUES ('u1', 'Ann@example.org', 'ann@example.org', 'Ann', '', '$argon2id$x');
)";

TEST(AccountStoreUpgrade, AnEarlierAccountFileOpensAndLinksIdentities) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "accounts.db").string();
    std::string error;
    {
        platform::SqliteDb old;
        ASSERT_TRUE(old.Open(path, error)) << error;
        ASSERT_TRUE(old.Exec(kEarlierSchema, error)) << error;
    }
    auto store = server::accounts::SqliteAccountStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    const auto ann = store->FindByEmail("ann@example.org");
    ASSERT_TRUE(ann.has_value());
    EXPECT_EQ(ann->passwordHash, "$argon2id$x");
    EXPECT_FALSE(store->IdentityUser("google", "g-1").has_value());
    EXPECT_EQ(store->LinkIdentity("google", "g-1", "u1"), server::accounts::InsertResult::Inserted);
    EXPECT_EQ(store->LinkIdentity("google", "g-1", "u1"), server::accounts::InsertResult::Duplicate);
    EXPECT_EQ(store->IdentityUser("google", "g-1"), "u1");

    // A new provider account whose address key is taken stores nothing, not even half of itself.
    server::accounts::UserRecord other{"u2", "ann@example.org", "Other", "", ""};
    EXPECT_EQ(store->InsertIdentityUser(other, "ann@example.org", "facebook", "f-1"),
              server::accounts::InsertResult::Duplicate);
    EXPECT_FALSE(store->IdentityUser("facebook", "f-1").has_value());
    EXPECT_FALSE(store->FindById("u2").has_value());
    // Nor one whose identity is linked already: the user row goes back out with it.
    server::accounts::UserRecord third{"u3", "c@example.org", "Cee", "", ""};
    EXPECT_EQ(store->InsertIdentityUser(third, "c@example.org", "google", "g-1"),
              server::accounts::InsertResult::Duplicate);
    EXPECT_FALSE(store->FindById("u3").has_value());
    EXPECT_EQ(store->InsertIdentityUser(third, "c@example.org", "google", "g-3"),
              server::accounts::InsertResult::Inserted);
    EXPECT_EQ(store->IdentityUser("google", "g-3"), "u3");
}

}  // namespace
