// Base64url and web addresses, shared by the game's sign-in client and the server.
#include "net/wire/url_codec.h"

#include <gtest/gtest.h>

#include "net/wire/base64url.h"

namespace {

using namespace platform::net;

TEST(Base64Url, RoundTripsAndRefusesOtherText) {
    // The length is given because the first byte is zero; built from the literal alone, the string
    // would be empty.
    const std::string bytes("\x00\xff\xfe?>", 5);
    // Five bytes are 40 bits, written as seven characters of six bits with two zero bits left
    // over: 00 ff fe gives A, P, _ and -, then 3f 3e gives P, z and 4.
    EXPECT_EQ(Base64UrlEncode(bytes), "AP_-Pz4");
    EXPECT_EQ(Base64UrlDecode("AP_-Pz4"), bytes);
    // JOSE never pads, and a text has one decoding only.
    EXPECT_FALSE(Base64UrlDecode("AP_-Pz4=").has_value());
    // 5 stands for 57, or 111001 in bits, so its two spare bits are 01, while 4 is 111000. Both
    // would give the same bytes, so the text with a spare bit set is refused.
    EXPECT_FALSE(Base64UrlDecode("AP_-Pz5").has_value());
    EXPECT_FALSE(Base64UrlDecode("A").has_value());
    EXPECT_FALSE(Base64UrlDecode("AP/+Pz4").has_value());
    EXPECT_FALSE(Base64UrlDecode("a b").has_value());
}

TEST(UrlCodec, SplitsAddresses) {
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
        const char* target;
    };
    // The accepted rows show what is filled in or taken away: port 443 or 80 by scheme, a
    // lower-case host, an IPv6 address without its brackets, no fragment, and a slash before a
    // bare query.
    const Case cases[] = {
        {"http://127.0.0.1:7350/dev-idp/authorize?a=1", true, "127.0.0.1", 7350, "/dev-idp/authorize?a=1"},
        {"https://Accounts.Google.com", true, "accounts.google.com", 443, "/"},
        {"http://[::1]:80/x#frag", true, "::1", 80, "/x"},
        {"http://localhost?q=1", true, "localhost", 80, "/?q=1"},
        {"ftp://example.org/", false, "", 0, ""},
        {"http://user:pw@example.org/", false, "", 0, ""},
        {"http://example.org:99999/", false, "", 0, ""},
        {"http://:80/", false, "", 0, ""},
        {"http://a:b:80/", false, "", 0, ""},
        {"example.org/path", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto url = ParseUrl(c.address);
        ASSERT_EQ(url.has_value(), c.ok) << c.address;
        if (!c.ok) continue;
        EXPECT_EQ(url->host, c.host) << c.address;
        EXPECT_EQ(url->port, c.port) << c.address;
        EXPECT_EQ(url->target, c.target) << c.address;
    }
}

TEST(UrlCodec, QueryValuesSurviveEncoding) {
    const std::string odd = "a b&c=d/é+%";
    const std::string address = AppendQuery("http://h/p?x=1", {{"state", odd}, {"scope", "openid email"}});
    // The address already has a query, so the new pairs follow an ampersand; é is two bytes in
    // UTF-8, hence %C3%A9.
    EXPECT_EQ(address, "http://h/p?x=1&state=a%20b%26c%3Dd%2F%C3%A9%2B%25&scope=openid%20email");
    auto q = ParseQuery(ParseUrl(address)->query);
    EXPECT_EQ(q["state"], odd);
    EXPECT_EQ(q["scope"], "openid email");
    EXPECT_EQ(q["x"], "1");
    // A broken escape is dropped, a repeated name keeps its first value.
    q = ParseQuery("a=%zz&b=1&b=2&c=x+y");
    // count does not insert, whereas q["a"] would create the entry it looks for.
    EXPECT_EQ(q.count("a"), 0u);
    EXPECT_EQ(q["b"], "1");
    EXPECT_EQ(q["c"], "x y");
}

TEST(UrlCodec, AFormIsRefusedWholeForARepeatedNameOrABrokenEscape) {
    // The doubled ampersand leaves an empty piece, which is passed over without refusing the form.
    const auto form = ParseForm("grant_type=authorization_code&code=a%2Fb&&redirect_uri=http%3A%2F%2Fh%2F");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->at("code"), "a/b");
    EXPECT_EQ(form->at("redirect_uri"), "http://h/");
    EXPECT_FALSE(ParseForm("code=1&code=2").has_value());
    EXPECT_FALSE(ParseForm("code=%2").has_value());
    EXPECT_TRUE(ParseForm("")->empty());
}

}  // namespace
