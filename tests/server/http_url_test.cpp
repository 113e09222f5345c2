// The server takes an address a provider or a client names as it stands: nothing is repaired.
#include "accounts/http_url.h"

#include <gtest/gtest.h>

namespace {

using server::accounts::ParseHttpUrl;

TEST(HttpUrl, TheServerRefusesWhatTheClientWouldRepair) {
    EXPECT_TRUE(ParseHttpUrl("https://accounts.example.org/.well-known/openid-configuration").has_value());
    EXPECT_EQ(ParseHttpUrl("http://127.0.0.1:7350/cb?x=1")->target, "/cb?x=1");
    for (const char* bad : {"http://h/cb#frag", "http://h/a b", "http://h/\x01", "http://h/\xc3\xa9",
                            "http://u@h/", "ftp://h/"}) {
        EXPECT_FALSE(ParseHttpUrl(bad).has_value()) << bad;
    }
}

}  // namespace
