// Id tokens are verified, never trusted as sent: a table of forged and broken tokens against a provider
// whose discovery and keys are served in-process.
#include "accounts/oidc_verifier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using server::accounts::Base64UrlEncode;
using server::accounts::CheckStatus;
using server::accounts::OidcSettings;
using server::accounts::OidcVerifier;
using server::accounts::ProviderCheck;
using server::accounts::RsaKey;

// Tokens and the verifier share this fixed time, so the expiry limits can be tested to the second
// without depending on the real clock.
constexpr std::int64_t kNow = 1'800'000'000;
// Nothing has to listen at this address: FakeProvider answers the requests by their path.
const std::string kIssuer = "http://127.0.0.1:9/idp";

// Two keys made once: generating RSA keys is the slow part.
const RsaKey& ProviderKey() {
    // Built on first use and kept until the process ends, so pointers to it in FakeProvider::keys
    // stay valid across tests.
    static const RsaKey key = *RsaKey::Generate(2048);
    return key;
}
const RsaKey& OtherKey() {
    static const RsaKey key = *RsaKey::Generate(2048);
    return key;
}

// The first two parts of a token. The signature covers exactly this text, so the signing helpers
// sign the joined string and then append to it.
std::string Join(const json& header, const json& claims) {
    return Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
}
// Signs with RS256 whatever the header says. That is how the "RS512 claimed" case gets a token
// whose header and signature disagree.
std::string SignRs(const RsaKey& key, const json& header, const json& claims) {
    const std::string input = Join(header, claims);
    return input + "." + Base64UrlEncode(key.SignRs256(input));
}
// HMAC-SHA256 keyed with the provider's public key: the classic algorithm-confusion forgery.
std::string SignHsWithPublicKey(const json& header, const json& claims) {
    const std::string input = Join(header, claims);
    // The public key is known to everyone. A verifier that let the header choose HMAC and used
    // this PEM text as the secret would compute the same MAC and accept the token.
    const std::string secret = ProviderKey().PublicPem();
    unsigned char mac[32];
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &len);
    return input + "." + Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), len));
}

// The default kid is the one FakeProvider serves, so a token with another kid fails on the key
// lookup unless the test changes the served keys.
json Header(const std::string& alg = "RS256", const std::string& kid = "k1") {
    return {{"alg", alg}, {"typ", "JWT"}, {"kid", kid}};
}
json Claims() {
    return {{"iss", kIssuer},      {"sub", "user-7"},  {"aud", "bubbles-desktop"},  {"iat", kNow - 10},
            {"exp", kNow + 3600},  {"nonce", "n-123"}, {"email", "u7@example.org"}, {"email_verified", true},
            {"name", "User Seven"}};
}
// Takes the claims by value and sets one of them, so each case differs from the genuine claims in
// a single place. It can replace or add a claim but not remove one.
json With(json claims, const std::string& name, const json& value) {
    claims[name] = value;
    return claims;
}

// The provider as seen over HTTP: discovery and a key set holding `keys` (kid -> key).
class FakeProvider {
  public:
    std::vector<std::pair<std::string, const RsaKey*>> keys = {{"k1", &ProviderKey()}};
    bool down = false;
    // Counts every request, also those refused while the provider is down, because it is raised
    // before that check.
    int fetches = 0;
    std::string discoveryBody;  // served instead of the usual document when set
    std::string keysBody;       // served instead of the usual key set when set

    server::accounts::HttpFetch Fetch() {
        // The function holds a pointer to this provider, so the provider must outlive the verifier
        // and must not move. In return, changes to its fields take effect on the next fetch, even
        // for a verifier that already exists.
        return [this](const platform::HttpRequest& r) {
            ++fetches;
            platform::HttpResponse out;
            if (down) {
                out.error = "connection refused";
                out.refused = true;
                return out;
            }
            out.status = 200;
            if (r.target == "/idp/.well-known/openid-configuration" && !discoveryBody.empty()) {
                out.body = discoveryBody;
            } else if (r.target == "/idp/.well-known/openid-configuration") {
                out.body = json{{"issuer", kIssuer}, {"jwks_uri", "http://127.0.0.1:9/idp/keys"}}.dump();
            } else if (r.target == "/idp/keys" && !keysBody.empty()) {
                out.body = keysBody;
            } else if (r.target == "/idp/keys") {
                json set = {{"keys", json::array()}};
                // The set is built anew for each request, so replacing `keys` in a test acts as a
                // key rotation.
                for (const auto& [kid, key] : keys) set["keys"].push_back(key->PublicJwk(kid));
                out.body = set.dump();
            } else {
                out.status = 404;
            }
            return out;
        };
    }
};

class OidcVerifierTest : public ::testing::Test {
  protected:
    OidcVerifier Verifier() {
        OidcSettings s;
        s.issuer = kIssuer;
        // The tokens name the second id, so a verifier that compared the audience with the first
        // entry alone would fail the genuine cases.
        s.clientIds = {"other-client", "bubbles-desktop"};
        // The clock reads now_ through the fixture at each call, so a test can move time forward
        // after the verifier is made.
        return OidcVerifier(s, provider_.Fetch(), [this] { return now_; });
    }
    FakeProvider provider_;
    std::int64_t now_ = kNow;
};

TEST_F(OidcVerifierTest, ForgedAndBrokenTokensAreRefused) {
    const std::string genuine = SignRs(ProviderKey(), Header(), Claims());
    // Everything after the first dot: the claims and the genuine signature together. Cases put
    // another header in front of it to show that a signature does not carry over to a changed
    // header.
    const std::string payload = genuine.substr(genuine.find('.') + 1);
    struct Case {
        const char* what;
        std::string token;
        std::string nonce;
        CheckStatus expected;
    };
    // The accepted cases come first and show that the provider and keys work, so a later refusal
    // is down to the token. The time cases bracket the leeway: an expiry 30 seconds ago passes, 61
    // seconds ago does not, and an issue time 120 seconds ahead is refused.
    const Case cases[] = {
        {"genuine", genuine, "n-123", CheckStatus::Verified},
        {"genuine, no nonce asked for", genuine, "", CheckStatus::Verified},
        {"audience in an array",
         SignRs(ProviderKey(), Header(), With(Claims(), "aud", {"x", "bubbles-desktop"})), "",
         CheckStatus::Verified},
        {"expired within the leeway", SignRs(ProviderKey(), Header(), With(Claims(), "exp", kNow - 30)), "",
         CheckStatus::Verified},
        {"signed by another key", SignRs(OtherKey(), Header(), Claims()), "", CheckStatus::Invalid},
        {"claims changed after signing",
         genuine.substr(0, genuine.find('.') + 1) + Base64UrlEncode(With(Claims(), "sub", "admin").dump()) +
             genuine.substr(genuine.rfind('.')),
         "", CheckStatus::Invalid},
        {"alg none", Join(Header("none"), Claims()) + ".", "", CheckStatus::Invalid},
        {"alg none, genuine signature kept", Base64UrlEncode(Header("none").dump()) + "." + payload, "",
         CheckStatus::Invalid},
        {"HS256 keyed with the public key", SignHsWithPublicKey(Header("HS256"), Claims()), "",
         CheckStatus::Invalid},
        {"RS512 claimed", SignRs(ProviderKey(), Header("RS512"), Claims()), "", CheckStatus::Invalid},
        {"wrong issuer", SignRs(ProviderKey(), Header(), With(Claims(), "iss", "http://127.0.0.1:9/evil")),
         "", CheckStatus::Invalid},
        {"wrong audience", SignRs(ProviderKey(), Header(), With(Claims(), "aud", "someone-else")), "",
         CheckStatus::Invalid},
        {"no audience", SignRs(ProviderKey(), Header(), With(Claims(), "aud", json::array())), "",
         CheckStatus::Invalid},
        {"expired", SignRs(ProviderKey(), Header(), With(Claims(), "exp", kNow - 61)), "",
         CheckStatus::Invalid},
        {"expiry as text", SignRs(ProviderKey(), Header(), With(Claims(), "exp", "9999999999")), "",
         CheckStatus::Invalid},
        {"issued in the future", SignRs(ProviderKey(), Header(), With(Claims(), "iat", kNow + 120)), "",
         CheckStatus::Invalid},
        {"wrong nonce", genuine, "n-456", CheckStatus::Invalid},
        {"nonce asked for, none in the token",
         SignRs(ProviderKey(), Header(),
                [] {
                    // With() cannot remove a claim, so this case erases the nonce itself. A
                    // missing nonce must count as a mismatch when one was asked for.
                    json c = Claims();
                    c.erase("nonce");
                    return c;
                }()),
         "n-123", CheckStatus::Invalid},
        {"unknown kid", SignRs(ProviderKey(), Header("RS256", "k9"), Claims()), "", CheckStatus::Invalid},
        {"no subject", SignRs(ProviderKey(), Header(), With(Claims(), "sub", "")), "", CheckStatus::Invalid},
        {"two parts", genuine.substr(0, genuine.rfind('.')), "", CheckStatus::Invalid},
        {"four parts", genuine + ".e30", "", CheckStatus::Invalid},
        {"not base64url", "eyJ!!!." + payload, "", CheckStatus::Invalid},
        {"header not JSON", Base64UrlEncode("alg=RS256") + "." + payload, "", CheckStatus::Invalid},
        {"empty", "", "", CheckStatus::Invalid},
    };
    // One verifier serves the whole table, so a refused token must not spoil its state for the
    // cases after it.
    auto verifier = Verifier();
    for (const auto& c : cases) {
        const auto check = verifier.Verify(c.token, c.nonce);
        EXPECT_EQ(check.status, c.expected) << c.what << ": " << check.reason;
        // The identity is compared only for verified tokens; for the others the status is all that
        // is checked.
        if (c.expected == CheckStatus::Verified) {
            EXPECT_EQ(check.identity.subject, "user-7") << c.what;
            EXPECT_EQ(check.identity.email, "u7@example.org") << c.what;
            EXPECT_TRUE(check.identity.emailVerified) << c.what;
        }
    }
}

TEST_F(OidcVerifierTest, KeysAreCachedAndAnUnknownKidRefetchesThemOnce) {
    auto verifier = Verifier();
    const std::string token = SignRs(ProviderKey(), Header(), Claims());
    ASSERT_EQ(verifier.Verify(token, "").status, CheckStatus::Verified);
    ASSERT_EQ(verifier.Verify(token, "").status, CheckStatus::Verified);
    // The second Verify must add nothing: one request for discovery and one for the key set make
    // two.
    EXPECT_EQ(provider_.fetches, 2);  // discovery and keys, once

    // The provider rotates to a new key: the first token under its kid makes one more key fetch.
    provider_.keys = {{"k2", &OtherKey()}};
    // A minute passes before the new kid turns up, so the key set is no longer fresh from its
    // first fetch. The expiry of kNow + 3600 is still well ahead.
    now_ += 60;
    const std::string rotated = SignRs(OtherKey(), Header("RS256", "k2"), With(Claims(), "iat", now_));
    EXPECT_EQ(verifier.Verify(rotated, "").status, CheckStatus::Verified);
    EXPECT_EQ(provider_.fetches, 3);
    // A flood of unknown kids does not turn into a flood of fetches.
    for (int i = 0; i < 5; ++i) {
        // The kids k10 to k14 are signed with a key the provider does serve, so only the unknown
        // kid can cause the refusal. The clock stands still during the loop, which leaves the
        // count at three.
        EXPECT_EQ(
            verifier.Verify(SignRs(OtherKey(), Header("RS256", "k" + std::to_string(10 + i)), Claims()), "")
                .status,
            CheckStatus::Invalid);
    }
    EXPECT_EQ(provider_.fetches, 3);
}

TEST_F(OidcVerifierTest, AProviderThatCannotBeReachedIsNotAnInvalidToken) {
    // Set before the first Verify, so the verifier has no cached keys to fall back on.
    provider_.down = true;
    auto verifier = Verifier();
    EXPECT_EQ(verifier.Verify(SignRs(ProviderKey(), Header(), Claims()), "").status,
              CheckStatus::Unreachable);
    // Once it is back, the same token verifies.
    provider_.down = false;
    // The same verifier is used and the clock has not moved, so a failed fetch must neither be
    // remembered as final nor make the next attempt wait.
    EXPECT_EQ(verifier.Verify(SignRs(ProviderKey(), Header(), Claims()), "").status, CheckStatus::Verified);
}

// A provider's documents are outside input too: members of the wrong type make the provider unusable,
// they do not throw out of the worker that verifies.
TEST_F(OidcVerifierTest, ADiscoveryOrKeySetOfTheWrongShapeLeavesTheProviderUnusable) {
    const std::string token = SignRs(ProviderKey(), Header(), Claims());
    const struct {
        const char* what;
        std::string discovery;
        std::string keys;
    } cases[] = {
        {"issuer a number", R"({"issuer":7,"jwks_uri":"http://127.0.0.1:9/idp/keys"})", ""},
        {"discovery an array", "[1,2]", ""},
        {"kty a number", "", R"({"keys":[{"kty":5,"kid":"k1"}]})"},
        {"kid a number", "", R"({"keys":[{"kty":"RSA","kid":1,"n":"AQAB","e":"AQAB"}]})"},
        {"a key that is no object", "", R"({"keys":[7,"x",null]})"},
        {"modulus a number", "", R"({"keys":[{"kty":"RSA","kid":"k1","n":5,"e":"AQAB"}]})"},
    };
    for (const auto& c : cases) {
        // Fetch() serves a row's text only where it is not empty and the usual document otherwise,
        // so each row spoils one of the two documents and the other stays good.
        provider_.discoveryBody = c.discovery;
        provider_.keysBody = c.keys;
        // A new verifier for each row, so that nothing fetched for one row can decide the next.
        auto verifier = Verifier();
        // Declared outside the macro because EXPECT_NO_THROW runs its statement in a block of its
        // own, and the status is needed afterwards.
        ProviderCheck check;
        EXPECT_NO_THROW(check = verifier.Verify(token, "")) << c.what;
        // Either of the other statuses will do: the token itself is genuine, and what matters is
        // that it is not accepted on the strength of a broken document.
        EXPECT_NE(check.status, CheckStatus::Verified) << c.what;
    }
}

}  // namespace
