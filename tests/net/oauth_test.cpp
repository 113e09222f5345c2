// The pieces of the desktop sign-in: PKCE, the loopback redirect listener, id token claims
// and the deployment's provider settings.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "net/identity_provider_settings.h"
#include "net/oauth/id_token.h"
#include "net/oauth/loopback_redirect_listener.h"
#include "net/oauth/pkce.h"
#include "net/wire/http_request.h"

namespace {

using namespace platform::oauth;
using nlohmann::json;
using Kind = RedirectResult::Kind;

// A published example pins the algorithm, so the later check that Make's challenge fits its own
// verifier cannot pass on a hash that is merely consistent with itself.
TEST(Pkce, TheChallengeIsTheS256OfTheVerifier) {
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(PkceChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // 43 characters is the shortest verifier the RFC allows, and the set below is its unreserved
    // characters, which need no escaping in a URL.
    const Pkce p = Pkce::Make();
    EXPECT_EQ(p.verifier.size(), 43u);
    EXPECT_EQ(
        p.verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
        std::string::npos);
    EXPECT_EQ(p.challenge, PkceChallengeS256(p.verifier));
}

// insert().second is false when the value was already in the set, so one repeat among the 200
// tokens fails the test.
TEST(Pkce, RandomTokensDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(seen.insert(RandomToken()).second);
}

// The browser's part: one GET to the listener's address.
platform::HttpResponse Deliver(int port, const std::string& target) {
    // The host stays at HttpRequest's default, which has to lead to the loopback address the
    // listener is bound to.
    platform::HttpRequest r;
    r.port = port;
    r.target = target;
    r.timeoutSec = 5;
    return platform::PerformHttpRequest(r);
}

// Gives each test its own opened listener. Open is told a path but no port, so tests ask port()
// for the one in use. A failed ASSERT in SetUp keeps the test body from running.
class LoopbackListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(listener_.Open("/oauth2/callback", error)) << error;
        ASSERT_GT(listener_.port(), 0);
    }
    // Wait blocks, so it runs on a second thread while the test thread plays the browser. The
    // future from std::async waits in its destructor, so even a test that stops early lets Wait
    // return before listener_ is destroyed; the timeout bounds that delay.
    std::future<RedirectResult> WaitAsync(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return std::async(std::launch::async, [this, timeout] { return listener_.Wait("s-123", timeout); });
    }
    LoopbackRedirectListener listener_;
};

TEST_F(LoopbackListenerTest, TheRedirectAddressIsLoopbackOnItsOwnPort) {
    EXPECT_EQ(listener_.RedirectUri(),
              "http://127.0.0.1:" + std::to_string(listener_.port()) + "/oauth2/callback");
}

// The four wrong requests come first, and none may end the wait. On the callback path a wrong or
// absent state gets 400; any other path tried gets 404, even with the right state. The code
// arrives percent-decoded: "the%2Fcode" becomes "the/code".
TEST_F(LoopbackListenerTest, AnswersWithAnotherStateOrPathAreRefusedAndTheRightOneStillArrives) {
    auto result = WaitAsync();
    const int port = listener_.port();
    EXPECT_EQ(Deliver(port, "/oauth2/callback?code=forged&state=other").status, 400);
    EXPECT_EQ(Deliver(port, "/oauth2/callback?code=forged").status, 400);
    EXPECT_EQ(Deliver(port, "/favicon.ico").status, 404);
    EXPECT_EQ(Deliver(port, "/elsewhere?code=c&state=s-123").status, 404);
    const auto page = Deliver(port, "/oauth2/callback?code=the%2Fcode&state=s-123");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("You can close this window"), std::string::npos);
    const RedirectResult r = result.get();
    EXPECT_EQ(r.kind, Kind::Code);
    EXPECT_EQ(r.code, "the/code");
    // One-shot: nothing listens afterwards.
    EXPECT_TRUE(Deliver(port, "/oauth2/callback?code=c&state=s-123").refused);
}

// With the right state an error is a final result too. The page still answers 200, since the
// redirect itself was delivered, and only its text tells the player. The "+" in the description is
// read as a space.
TEST_F(LoopbackListenerTest, AnErrorRedirectEndsTheWaitWithTheProvidersError) {
    auto result = WaitAsync();
    const auto page = Deliver(listener_.port(),
                              "/oauth2/callback?error=access_denied&error_description=no+thanks&state=s-123");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("not completed"), std::string::npos);
    const RedirectResult r = result.get();
    EXPECT_EQ(r.kind, Kind::Error);
    EXPECT_EQ(r.error, "access_denied");
    EXPECT_EQ(r.errorDescription, "no thanks");
}

TEST_F(LoopbackListenerTest, AnErrorWithAnotherStateIsRefusedToo) {
    // A refused request must leave the wait running, so only the timeout may end it. Had the
    // forged error been taken, the kind would be Error. The wait is short because the test has to
    // sit through all of it.
    auto result = WaitAsync(std::chrono::milliseconds(600));
    EXPECT_EQ(Deliver(listener_.port(), "/oauth2/callback?error=access_denied&state=forged").status, 400);
    EXPECT_EQ(result.get().kind, Kind::TimedOut);
}

TEST_F(LoopbackListenerTest, TimesOutAndCanBeCancelled) {
    // No browser takes part, so Wait can run on the test thread. The elapsed time is checked as
    // well, because a Wait that gave up at once would also report TimedOut.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(listener_.Wait("s-123", std::chrono::milliseconds(150)).kind, Kind::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));

    LoopbackRedirectListener other;
    std::string error;
    ASSERT_TRUE(other.Open("/cb", error));
    // The 30 second limit is far longer than the test should take, so a quick end can only come
    // from Cancel. The 50 ms pause gives the other thread time to enter Wait, so that Cancel meets
    // a wait in progress.
    auto result = std::async(std::launch::async, [&] { return other.Wait("s", std::chrono::seconds(30)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other.Cancel();
    EXPECT_EQ(result.get().kind, Kind::Cancelled);
}

TEST_F(LoopbackListenerTest, ASilentConnectionDoesNotHoldUpTheBrowser) {
    auto result = WaitAsync();
    // A browser's spare connection that never speaks.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    // A raw socket is needed because Deliver would send a request. It connects before the real
    // one, so the listener meets the silent connection first.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(listener_.port()));
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Deliver(listener_.port(), "/oauth2/callback?code=c&state=s-123").status, 200);
    EXPECT_EQ(result.get().code, "c");
    // The bound lies below Deliver's own 5 second timeout, so a listener that sat waiting for the
    // silent connection to speak would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    close(silent);
}

// Builds the three dot-separated parts of a token. The last part is a constant, not computed from
// the other two, so these tokens serve only to test how claims are read and compared.
std::string Jwt(const json& claims) {
    return Base64UrlEncode(R"({"alg":"RS256","typ":"JWT"})") + "." + Base64UrlEncode(claims.dump()) + ".c2ln";
}

TEST(IdToken, ClaimsAreCheckedAgainstTheRequest) {
    const json good = {{"iss", "http://i"}, {"aud", "app"}, {"nonce", "n1"}, {"name", "Dev Player"}};
    const auto claims = IdTokenClaims(Jwt(good));
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ((*claims)["name"], "Dev Player");
    // An empty string means that every claim fits; otherwise the result names the claim that does
    // not. Each call below changes one expected value, so the name shows which check answered.
    EXPECT_EQ(CheckIdTokenClaims(*claims, "http://i", "app", "n1"), "");
    EXPECT_EQ(CheckIdTokenClaims(*claims, "http://other", "app", "n1"), "issuer");
    EXPECT_EQ(CheckIdTokenClaims(*claims, "http://i", "someone-else", "n1"), "audience");
    EXPECT_EQ(CheckIdTokenClaims(*claims, "http://i", "app", "n2"), "nonce");
    // "aud" may also be a list, and it is enough that the client id is among its entries.
    json listed = good;
    listed["aud"] = json::array({"x", "app"});
    EXPECT_EQ(CheckIdTokenClaims(listed, "http://i", "app", "n1"), "");
    // Refused by form: one part where three are needed, four parts, and a middle part that is
    // valid JSON but an array instead of an object.
    EXPECT_FALSE(IdTokenClaims("not-a-token").has_value());
    EXPECT_FALSE(IdTokenClaims("a.b.c.d").has_value());
    EXPECT_FALSE(IdTokenClaims(Base64UrlEncode("{}") + "." + Base64UrlEncode("[1]") + ".x").has_value());
}

TEST(IdentityProviderSettings, TheDevelopmentSwitchPointsBothProvidersAtTheAccountServer) {
    const json file = {{"useDevelopmentProvider", true},
                       {"google", {{"issuer", "https://accounts.google.com"}, {"webClientId", "web.apps"}}},
                       {"facebook", {{"clientId", "fb"}, {"pictureBase", "https://graph.facebook.com"}}}};
    // The braces give the account server's host, port, TLS switch and CA file. The file names real
    // providers as well, so these checks show that the switch overrides issuers and client ids
    // alike.
    const auto s = platform::IdentityProviderSettings::FromJson(file, {"127.0.0.1", 40123, false, ""});
    EXPECT_EQ(s.google.issuer, "http://127.0.0.1:40123/dev-idp");
    EXPECT_EQ(s.facebook.issuer, "http://127.0.0.1:40123/dev-idp");
    EXPECT_EQ(s.webClientId, "bubbles-desktop");
    EXPECT_EQ(s.facebook.clientId, "bubbles-desktop");
    // An IPv6 address needs brackets in a URL, or its colons would run into the one before the
    // port.
    EXPECT_EQ(platform::IdentityProviderSettings::FromJson(file, {"::1", 7, false, ""}).google.issuer,
              "http://[::1]:7/dev-idp");
    // Over TLS the server's provider is an https issuer, trusted through the server's CA.
    const auto tls = platform::IdentityProviderSettings::FromJson(file, {"localhost", 7, true, "/ca.pem"});
    EXPECT_EQ(tls.facebook.issuer, "https://127.0.0.1:7/dev-idp");
    EXPECT_EQ(tls.google.caFile, "/ca.pem");

    // The same file with only the switch turned off: now issuers, client ids and the picture
    // address come from the file, and the server's address plays no part in them.
    json real = file;
    real["useDevelopmentProvider"] = false;
    const auto r = platform::IdentityProviderSettings::FromJson(real, {"127.0.0.1", 40123, false, ""});
    EXPECT_EQ(r.google.issuer, "https://accounts.google.com");
    EXPECT_EQ(r.webClientId, "web.apps");
    EXPECT_EQ(r.facebook.clientId, "fb");
    EXPECT_EQ(r.facebookPictureBase, "https://graph.facebook.com");
}

}  // namespace
