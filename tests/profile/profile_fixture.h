#pragma once
// Fresh stored settings and a fresh protected store in a temporary folder, for the profile tests.
#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "platform/credential_store.h"
#include "platform/log.h"
#include "platform/prefs.h"

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::Prefs::Open(dir_ / "prefs.db"));
        ASSERT_TRUE(platform::CredentialStore::Open(dir_.Path().string()));
        platform::SetLogEnabled(false);
    }
    void TearDown() override {
        platform::SetLogEnabled(true);
        platform::CredentialStore::Close();
        platform::Prefs::Close();
    }
    const testing_support::TempDir& Dir() const { return dir_; }

  private:
    testing_support::TempDir dir_;
    testing_support::ScopedDataHome home_{dir_.Path()};
};
