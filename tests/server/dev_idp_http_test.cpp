// bubbles-server --dev-idp end to end over plain HTTP: the browser's steps followed by hand, the code
// redeemed with its PKCE verifier, and the tokens taken to the account service on the same port.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "accounts/http_url.h"
#include "dev_idp_flow.h"
#include "net/wire/http_request.h"
#include "server_process.h"
#include "tls_files.h"

namespace {

using nlohmann::json;
using platform::HttpRequest;
using platform::HttpResponse;
using server::accounts::UrlEncode;
using testing_support::RoomServerProcess;

// No test here opens this address: they only read it back out of the Location header. The
// authorization and the redemption must both name it, because a code is bound to the redirect it
// was issued for.
const std::string kRedirect = "http://127.0.0.1:53682/callback";

// Every test gets a fresh fixture and so a server of its own, which keeps one test's pending codes
// from counting against another's. The helpers chain: Authorize brings back a redirect, Query
// takes the code out of its Location, and Redeem trades that code for tokens.
class DevIdpHttpTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start
    // shows up here and not as a row of failed requests.
    void SetUp() override { ASSERT_GT(server_.port(), 0); }
    // Built from the port the running server reports. The tests compare it as an exact string, so
    // scheme, host, port and path all count.
    std::string Issuer() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/dev-idp"; }
    HttpResponse Get(const std::string& target, const std::string& bearer = {}) {
        HttpRequest r;
        r.port = server_.port();
        r.target = target;
        r.bearer = bearer;
        return platform::PerformHttpRequest(r);
    }
    HttpResponse Post(const std::string& target, const std::string& body,
                      const std::string& type = "application/x-www-form-urlencoded") {
        HttpRequest r;
        r.method = "POST";
        r.port = server_.port();
        r.target = target;
        r.body = body;
        r.contentType = type;
        return platform::PerformHttpRequest(r);
    }
    // The state holds a slash, a space and a plus, characters that change if the provider loses or
    // doubles the escaping on the way back. The nonce n-42 has to be given again at the Google
    // sign-in. `extra` is appended as it stands, so it must bring its own '&' and escaping.
    HttpResponse Authorize(const std::string& redirect = kRedirect, const std::string& extra = {}) {
        return Get("/dev-idp/authorize?response_type=code&client_id=bubbles-desktop&redirect_uri=" +
                   UrlEncode(redirect) + "&scope=openid%20email%20profile&state=" + UrlEncode("st/1 +x") +
                   "&nonce=n-42&code_challenge=" + testing_support::DevChallenge() +
                   "&code_challenge_method=S256" + extra);
    }
    // The query of a redirect's Location as fields.
    static std::map<std::string, std::string> Query(const std::string& location) {
        const auto q = location.find('?');
        if (q == std::string::npos) return {};
        return server::accounts::ParseForm(location.substr(q + 1))
            .value_or(std::map<std::string, std::string>{});
    }
    // The defaults match what Authorize sent, so a test changes just the one value it wants
    // refused. The verifier goes into the form unescaped and must therefore hold only characters
    // that a form leaves alone, as the PKCE alphabet does.
    HttpResponse Redeem(const std::string& code, const std::string& verifier = testing_support::kDevVerifier,
                        const std::string& redirect = kRedirect) {
        return Post("/dev-idp/token",
                    "grant_type=authorization_code&client_id=bubbles-desktop&code=" + UrlEncode(code) +
                        "&redirect_uri=" + UrlEncode(redirect) + "&code_verifier=" + verifier);
    }
    // Parsing runs with exceptions off: a body that is not JSON becomes a discarded value, which
    // is no object, and gives "". So does an object without an error field, which means an empty
    // result alone does not prove success.
    static std::string Error(const HttpResponse& r) {
        const json j = json::parse(r.body, nullptr, false);
        return j.is_object() ? j.value("error", "") : "";
    }

    RoomServerProcess server_{{"--dev-idp"}};
};

// Each step uses what the one before it returned, so the early ones are fatal assertions. One
// redemption gives two tokens, and the sign-ins take one each: Google's the ID token with its
// nonce, Facebook's the access token.
TEST_F(DevIdpHttpTest, CodeFlowToAnAccountThroughOnePort) {
    const auto discovery = Get("/dev-idp/.well-known/openid-configuration");
    ASSERT_EQ(discovery.status, 200);
    const json meta = json::parse(discovery.body);
    // A client of OpenID Connect compares the issuer of a token with this string exactly, so a
    // differing port or a trailing slash would be enough to have the token refused.
    EXPECT_EQ(meta["issuer"], Issuer());
    EXPECT_EQ(meta["token_endpoint"], Issuer() + "/token");
    EXPECT_EQ(meta["code_challenge_methods_supported"], json({"S256"}));
    const auto keys = Get("/dev-idp/jwks");
    ASSERT_EQ(keys.status, 200);
    const json key = json::parse(keys.body)["keys"][0];
    EXPECT_EQ(key["alg"], "RS256");
    // 2048 / 8 = 256 bytes. The modulus is written unsigned, without the leading zero byte that
    // would make it 257.
    EXPECT_EQ(server::accounts::Base64UrlDecode(key["n"].get<std::string>())->size(), 256u);  // 2048 bits

    const auto authorized = Authorize();
    ASSERT_EQ(authorized.status, 302) << authorized.body;
    // rfind with position 0 can match only at the start, so this asks whether the Location begins
    // with the redirect and its '?'.
    ASSERT_EQ(authorized.location.rfind(kRedirect + "?", 0), 0u) << authorized.location;
    auto fields = Query(authorized.location);
    EXPECT_EQ(fields["state"], "st/1 +x");
    ASSERT_FALSE(fields["code"].empty());

    const auto tokens = Redeem(fields["code"]);
    ASSERT_EQ(tokens.status, 200) << tokens.body;
    const json t = json::parse(tokens.body);
    EXPECT_EQ(t["token_type"], "Bearer");
    EXPECT_EQ(t["expires_in"], 3600);
    const auto info = Get("/dev-idp/userinfo", t["access_token"]);
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(json::parse(info.body)["email"], "dev@example.org");
    // The user's picture is a real image at the address the claims give.
    const std::string picture = json::parse(info.body)["picture"];
    ASSERT_EQ(picture.rfind(Issuer(), 0), 0u) << picture;
    const auto image = Get(picture.substr(picture.find("/dev-idp")));
    EXPECT_EQ(image.status, 200);
    // These are the eight bytes every PNG begins with. None of them is zero, so comparing with a C
    // string covers all eight.
    EXPECT_EQ(image.body.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The account service asks the provider on this same port for its keys while it answers: no deadlock.
    const auto google = Post(
        "/v1/signin/idp", json{{"provider", "google"}, {"idToken", t["id_token"]}, {"nonce", "n-42"}}.dump(),
        "application/json");
    ASSERT_EQ(google.status, 200) << google.body;
    const json user = json::parse(google.body);
    EXPECT_EQ(user["email"], "dev@example.org");
    EXPECT_EQ(user["displayName"], "Dev Player");
    const auto facebook =
        Post("/v1/signin/idp", json{{"provider", "facebook"}, {"accessToken", t["access_token"]}}.dump(),
             "application/json");
    ASSERT_EQ(facebook.status, 200) << facebook.body;
    // Both providers describe the same test user, and the two sign-ins must end at one account,
    // not at one for each provider.
    EXPECT_EQ(json::parse(facebook.body)["userId"], user["userId"]);
    // Neither token was written to the server's log.
    for (const auto& line : server_.process().Lines()) {
        EXPECT_EQ(line.find(t["access_token"].get<std::string>()), std::string::npos) << line;
        // Only the first 40 characters are looked for, so a line that holds the token cut short is
        // found as well.
        EXPECT_EQ(line.find(t["id_token"].get<std::string>().substr(0, 40)), std::string::npos) << line;
    }
}

// Each part starts with a new code, since the part before it has spent or spoiled its own.
TEST_F(DevIdpHttpTest, CodesAreSingleUseAndBoundToVerifierAndRedirect) {
    // A wrong verifier spends the code: the right one afterwards is refused too.
    auto code = Query(Authorize().location)["code"];
    // 43 characters is the shortest verifier PKCE allows, so this one is well formed and fails
    // only because its hash is not the challenge.
    auto r = Redeem(code, std::string(43, 'a'));
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(Error(r), "invalid_grant");
    EXPECT_EQ(Error(Redeem(code)), "invalid_grant");

    code = Query(Authorize().location)["code"];
    ASSERT_EQ(Redeem(code).status, 200);
    r = Redeem(code);
    EXPECT_EQ(r.status, 400) << "a code is single-use";
    EXPECT_EQ(Error(r), "invalid_grant");

    code = Query(Authorize().location)["code"];
    // Only the port differs, 53683 for 53682: at redemption the redirect must be the very one
    // given at authorization, even on loopback.
    EXPECT_EQ(Error(Redeem(code, testing_support::kDevVerifier, "http://127.0.0.1:53683/callback")),
              "invalid_grant");

    struct Case {
        const char* what;
        std::string body;
        const char* error;
    };
    // Several bodies lack more than one thing, so the expected errors also fix the order of the
    // checks. The unknown client sends no verifier and still hears invalid_client; the request
    // without a verifier has an unknown code too, but hears invalid_request.
    const Case cases[] = {
        {"unknown code",
         "grant_type=authorization_code&client_id=bubbles-desktop&code=nope&redirect_uri=" +
             UrlEncode(kRedirect) + "&code_verifier=" + testing_support::kDevVerifier,
         "invalid_grant"},
        {"other grant", "grant_type=password&client_id=bubbles-desktop", "unsupported_grant_type"},
        {"unknown client", "grant_type=authorization_code&client_id=mallory&code=x", "invalid_client"},
        {"no verifier", "grant_type=authorization_code&client_id=bubbles-desktop&code=x&redirect_uri=y",
         "invalid_request"},
    };
    for (const auto& c : cases) {
        const auto answer = Post("/dev-idp/token", c.body);
        EXPECT_EQ(answer.status, 400) << c.what;
        EXPECT_EQ(Error(answer), c.error) << c.what;
    }
}

// Two codes and then kMaxPendingCodes - 1 more make one above the bound, so exactly one must go.
// Were the bound 4, there would be 2 + 3 = 5 codes, with the first dropped and the second now the
// oldest one kept.
TEST_F(DevIdpHttpTest, UnredeemedCodesAreBoundedAndTheOldestGoFirst) {
    const auto oldest = Query(Authorize().location)["code"];
    const auto second = Query(Authorize().location)["code"];
    // A flood of authorizations nobody redeems: as many again as the provider keeps.
    std::string newest;
    for (std::size_t i = 0; i < server::devidp::DevIdentityProvider::kMaxPendingCodes - 1; ++i) {
        newest = Query(Authorize().location)["code"];
        // An empty code would mean that the authorization failed, and the flood would then be too
        // short to push anything out.
        ASSERT_FALSE(newest.empty());
    }
    EXPECT_EQ(Error(Redeem(oldest)), "invalid_grant") << "the oldest code is still kept";
    // This checks the bound from the other side: a provider that dropped one code too many would
    // have lost this one.
    EXPECT_EQ(Redeem(second).status, 200) << "a code within the bound was dropped";
    EXPECT_EQ(Redeem(newest).status, 200);
}

// A redirect or client that is not accepted gets a 400 without a Location, because sending the
// browser on would let anybody use the provider to forward it. Once both are accepted, errors
// travel back by redirect.
TEST_F(DevIdpHttpTest, AuthorizationRefusesForeignRedirectsWithAPageAndBadRequestsByRedirect) {
    for (const char* bad : {"http://evil.example/cb", "https://127.0.0.1:5000/cb", "http://127.0.0.2:5000/cb",
                            "http://127.0.0.1.evil.example/cb", "http://127.0.0.1:5000/cb#frag"}) {
        const auto r = Authorize(std::string(bad));
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_TRUE(r.location.empty()) << bad;
    }
    const auto client =
        Get("/dev-idp/authorize?response_type=code&client_id=mallory&redirect_uri=" + UrlEncode(kRedirect) +
            "&scope=openid");
    // The request has no challenge either, which by itself would be reported at the redirect. The
    // unknown client must be noticed first.
    EXPECT_EQ(client.status, 400);
    EXPECT_TRUE(client.location.empty());

    // A loopback client with a bad request hears about it at its redirect.
    for (const std::string& query :
         {"response_type=token&scope=openid&code_challenge=" + testing_support::DevChallenge() +
              "&code_challenge_method=S256",
          "response_type=code&scope=email&code_challenge=" + testing_support::DevChallenge() +
              "&code_challenge_method=S256",
          std::string("response_type=code&scope=openid"),
          "response_type=code&scope=openid&code_challenge=" + testing_support::DevChallenge() +
              "&code_challenge_method=plain"}) {
        // The queries fail in turn by response type, by a scope without openid, by a missing
        // challenge and by the plain method. The IPv6 loopback address is accepted as a redirect
        // here.
        const auto r = Get("/dev-idp/authorize?client_id=bubbles-desktop&state=s1&redirect_uri=" +
                           UrlEncode("http://[::1]:6000/cb") + "&" + query);
        EXPECT_EQ(r.status, 302) << query;
        // The whole Location is compared, so the state must come back with the error and nothing
        // else may be added.
        EXPECT_EQ(r.location, "http://[::1]:6000/cb?error=invalid_request&state=s1") << query;
    }
    EXPECT_EQ(Get("/dev-idp/userinfo").status, 401);
    EXPECT_EQ(Get("/dev-idp/userinfo", "made-up").status, 401);
}

TEST(DevIdpProcess, IsOffUnlessAskedForAndRefusesANonLoopbackAddress) {
    RoomServerProcess plain;
    ASSERT_GT(plain.port(), 0);
    HttpRequest r;
    r.port = plain.port();
    r.target = "/dev-idp/.well-known/openid-configuration";
    EXPECT_EQ(platform::PerformHttpRequest(r).status, 404);
    HttpRequest idp;
    idp.method = "POST";
    idp.port = plain.port();
    idp.target = "/v1/signin/idp";
    idp.body = json{{"provider", "google"}, {"idToken", "x.y.z"}}.dump();
    // "x.y.z" is no real token, yet the answer is about the provider: without configuration there
    // is nothing to check a token against.
    EXPECT_EQ(json::parse(platform::PerformHttpRequest(idp).body)["error"], "provider_not_configured");

    // These are the wildcard addresses of IPv4 and IPv6. They listen on all interfaces, so they do
    // not count as loopback although loopback connections would reach them.
    for (const char* address : {"0.0.0.0", "::"}) {
        testing_support::ChildProcess refused(
            {BUBBLES_SERVER_EXE, "--bind", address, "--port", "0", "--dev-idp", "--no-accounts"});
        EXPECT_TRUE(refused.WaitForLine("--dev-idp needs a loopback", std::chrono::seconds(10))) << address;
        EXPECT_EQ(refused.WaitForExit(std::chrono::seconds(10)), 2) << address;
    }
}

}  // namespace

namespace {

TEST(IdpConfig, AFileNamesTheProvidersToTrustAndABadFileStopsTheServer) {
    testing_support::TempDir dir;
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is handed to a server.
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = (dir.Path() / name).string();
        std::ofstream(path) << text;
        return path;
    };
    // One server is the provider; another trusts it through its configuration file alone.
    RoomServerProcess provider({"--dev-idp", "--no-accounts"});
    ASSERT_GT(provider.port(), 0);
    // The port is known only once the provider runs. It must therefore start first, then the file
    // can be written, and the account server comes last.
    const std::string issuer = "http://127.0.0.1:" + std::to_string(provider.port()) + "/dev-idp";
    const std::string config =
        write("idp.json", json{{"google", {{"issuer", issuer}, {"clientIds", {"bubbles-desktop"}}}},
                               {"facebook", {{"userinfo", issuer + "/userinfo"}}}}
                              .dump());
    RoomServerProcess accounts({"--idp-config", config});
    ASSERT_GT(accounts.port(), 0);

    HttpRequest authorize;
    authorize.port = provider.port();
    authorize.target = "/dev-idp/authorize?response_type=code&client_id=bubbles-desktop&redirect_uri=" +
                       UrlEncode(kRedirect) +
                       "&scope=openid&state=s&nonce=n&code_challenge=" + testing_support::DevChallenge() +
                       "&code_challenge_method=S256";
    const auto location = platform::PerformHttpRequest(authorize).location;
    const auto fields = server::accounts::ParseForm(location.substr(location.find('?') + 1));
    ASSERT_TRUE(fields && fields->count("code")) << location;
    HttpRequest token;
    token.method = "POST";
    token.port = provider.port();
    token.target = "/dev-idp/token";
    token.contentType = "application/x-www-form-urlencoded";
    token.body =
        "grant_type=authorization_code&client_id=bubbles-desktop&code=" + UrlEncode(fields->at("code")) +
        "&redirect_uri=" + UrlEncode(kRedirect) + "&code_verifier=" + testing_support::kDevVerifier;
    const auto tokens = platform::PerformHttpRequest(token);
    ASSERT_EQ(tokens.status, 200) << tokens.body;
    const json t = json::parse(tokens.body);
    // The google entry of the file names an issuer and client ids, so its sign-in brings the ID
    // token and the nonce of the authorization. The facebook entry has just a userinfo address,
    // where an access token is what counts.
    for (const json& body : {json{{"provider", "google"}, {"idToken", t["id_token"]}, {"nonce", "n"}},
                             json{{"provider", "facebook"}, {"accessToken", t["access_token"]}}}) {
        HttpRequest signIn;
        signIn.method = "POST";
        signIn.port = accounts.port();
        signIn.target = "/v1/signin/idp";
        signIn.body = body.dump();
        const auto answer = platform::PerformHttpRequest(signIn);
        EXPECT_EQ(answer.status, 200) << body["provider"] << ": " << answer.body;
    }

    // In order: a missing file, text that is not JSON, an unknown provider, an empty client list,
    // an issuer without a scheme, and a facebook entry without its userinfo address.
    const std::string bad[] = {
        (dir.Path() / "nowhere.json").string(),
        write("text.json", "not json"),
        write("unknown.json", R"({"myspace":{}})"),
        write("noclients.json", R"({"google":{"issuer":"https://accounts.google.com","clientIds":[]}})"),
        write("badissuer.json", R"({"google":{"issuer":"accounts.google.com","clientIds":["x"]}})"),
        write("nouserinfo.json", R"({"facebook":{}})"),
    };
    for (const auto& path : bad) {
        // Accounts are switched off, yet the file must still be read and refused at start.
        testing_support::ChildProcess refused(
            {BUBBLES_SERVER_EXE, "--port", "0", "--no-accounts", "--idp-config", path});
        EXPECT_TRUE(refused.WaitForLine("--idp-config", std::chrono::seconds(10))) << path;
        EXPECT_EQ(refused.WaitForExit(std::chrono::seconds(10)), 2) << path;
    }
}

}  // namespace

namespace {

TEST(DevIdpTls, WithTlsTheIssuerIsHttpsAndTheServerChecksTokensOverIt) {
    testing_support::TlsFiles files;
    ASSERT_TRUE(files.ok()) << "openssl could not make a test certificate";
    RoomServerProcess server({"--dev-idp", "--tls-cert", files.cert(), "--tls-key", files.key()});
    ASSERT_GT(server.port(), 0);
    auto request = [&](const std::string& method, const std::string& target, const std::string& body,
                       const std::string& type) {
        HttpRequest r;
        r.method = method;
        r.port = server.port();
        r.target = target;
        r.body = body;
        r.contentType = type;
        r.tls = true;
        // The server's own certificate file serves as the client's list of trusted issuers, so the
        // connection is verified without touching the system's store.
        r.caFile = files.cert();
        return platform::PerformHttpRequest(r);
    };
    const auto discovery = request("GET", "/dev-idp/.well-known/openid-configuration", "", "");
    ASSERT_EQ(discovery.status, 200) << discovery.error;
    const std::string issuer = "https://127.0.0.1:" + std::to_string(server.port()) + "/dev-idp";
    EXPECT_EQ(json::parse(discovery.body)["issuer"], issuer);
    EXPECT_EQ(json::parse(discovery.body)["jwks_uri"], issuer + "/jwks");

    const auto authorized =
        request("GET",
                "/dev-idp/authorize?response_type=code&client_id=bubbles-desktop&redirect_uri=" +
                    UrlEncode(kRedirect) + "&scope=openid&state=s&nonce=n&code_challenge=" +
                    testing_support::DevChallenge() + "&code_challenge_method=S256",
                "", "");
    const auto fields =
        server::accounts::ParseForm(authorized.location.substr(authorized.location.find('?') + 1));
    ASSERT_TRUE(fields && fields->count("code")) << authorized.location;
    const auto tokens = request(
        "POST", "/dev-idp/token",
        "grant_type=authorization_code&client_id=bubbles-desktop&code=" + UrlEncode(fields->at("code")) +
            "&redirect_uri=" + UrlEncode(kRedirect) + "&code_verifier=" + testing_support::kDevVerifier,
        "application/x-www-form-urlencoded");
    ASSERT_EQ(tokens.status, 200) << tokens.body;
    const json t = json::parse(tokens.body);
    // The issuer is https here, and so is the address of its keys. The server is given only its
    // certificate and key, and that must be enough for it to fetch those keys and check the token.
    const auto signedIn = request(
        "POST", "/v1/signin/idp",
        json{{"provider", "google"}, {"idToken", t["id_token"]}, {"nonce", "n"}}.dump(), "application/json");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(json::parse(signedIn.body)["email"], "dev@example.org");
}

}  // namespace
