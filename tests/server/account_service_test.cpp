// The account service's answers, on a real SQLite file, without sockets.
#include "accounts/account_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "accounts/postgres_account_store.h"
#include "accounts/sqlite_account_store.h"
#include "dev_idp_flow.h"
#include "postgres_process.h"

namespace {

using nlohmann::json;
using server::accounts::AccountOptions;
using server::accounts::AccountRequest;
using server::accounts::AccountResponse;
using server::accounts::AccountService;

// Drives the account service through its Handle method, with no network in front of it, and checks
// the status and JSON of its answers. The parameterised tests run once on SQLite and once on
// PostgreSQL: SetUp prepares an empty place for the data, Open builds a store and a service on it,
// and the helpers send requests. Time is the plain counter now_, so a test moves past lockouts and
// expiries by adding milliseconds. The provider tests add an in-process identity provider and have
// to call Open again after changing providers_, because a service gets its providers when it is
// built. The last test checks the parsing of the bearer header alone.
enum class Store { Sqlite, Postgres };

class AccountServiceTest : public ::testing::TestWithParam<Store> {
  protected:
    // The PostgreSQL server outlives single tests and is stopped once per suite. Both fixtures
    // share this static pointer, so the suite that runs second finds it null and starts a server
    // again in SetUp.
    static void TearDownTestSuite() { postgres_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server::accounts::InitCrypto());
        if (GetParam() == Store::Postgres) {
            // The skip returns from SetUp before Open, so the test body does not run, but
            // GoogleTest still calls TearDown, with service_ null.
            if (!testing_support::PostgresInstalled()) GTEST_SKIP() << "PostgreSQL is not installed";
            // Started by the first PostgreSQL test that needs it, so a run of the SQLite tests
            // alone starts no server.
            if (!postgres_) postgres_ = std::make_unique<testing_support::PostgresProcess>();
            ASSERT_TRUE(postgres_->ready()) << postgres_->error();
            // A database of its own for each test.
            database_ = postgres_->CreateDatabase();
            ASSERT_FALSE(database_.empty()) << postgres_->error();
        }
        // The process id keeps parallel test runs apart. The test name ends in the store's name,
        // such as /SQLite, so the two runs of one test get different paths as well.
        dir_ = std::filesystem::temp_directory_path() /
               ("bubbles-accounts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by an aborted run could otherwise hand
        // its accounts to this test.
        std::filesystem::remove_all(dir_);
        Open();
    }
    void TearDown() override {
        service_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Builds a new service on the data the test already has. Calling it again acts as a server
    // restart: what was stored stays, what the old service held in memory is gone, and the current
    // providers_ takes effect. A failed assertion here leaves only this function, not the test
    // that called it.
    void Open() {
        // The old service owns its store, so dropping it first means that two stores never have
        // the same file open at once.
        service_.reset();
        std::string error;
        std::unique_ptr<server::accounts::AccountStore> store;
        if (GetParam() == Store::Postgres) {
            store = server::accounts::PostgresAccountStore::Open(database_, error);
        } else {
            store = server::accounts::SqliteAccountStore::Open((dir_ / "accounts.db").string(), error);
        }
        ASSERT_TRUE(store) << error;
        AccountOptions o;
        o.hashCost = {1, 8 * 1024};  // the library's floor: the tests check behaviour, not cost
        // Reads now_ at each call and not once at Open, so a test can move the clock of a running
        // service.
        o.nowMs = [this] { return now_; };
        o.providers = providers_;
        service_ = std::make_unique<AccountService>(std::move(store), o);
    }
    // Sends one request straight to the service. A null body goes out as an empty string, while
    // json::object() goes out as {}, which is how a test tells no body from an empty one. Without
    // a bearer the authorization value stays empty.
    AccountResponse Call(const std::string& method, const std::string& target, const json& body,
                         const std::string& bearer = {}) {
        AccountRequest r{method, target, bearer.empty() ? std::string() : "Bearer " + bearer,
                         body.is_null() ? std::string() : body.dump(), "127.0.0.1"};
        return service_->Handle(r);
    }
    // Creates an account that a test needs as its starting point and returns the parsed answer
    // with user id and tokens. The status check is an EXPECT, since a function that returns a
    // value cannot use ASSERT; after a failure the error body is returned instead.
    json SignUp(const std::string& email, const std::string& password = "correct horse",
                const std::string& name = "Ann") {
        const auto r =
            Call("POST", "/v1/signup", {{"email", email}, {"password", password}, {"displayName", name}});
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body);
    }
    // Returns the answer unchecked, because many tests expect the sign-in to fail.
    AccountResponse SignIn(const std::string& email, const std::string& password) {
        return Call("POST", "/v1/signin", {{"email", email}, {"password", password}});
    }
    // Everything the store holds, as it holds it: the SQLite file's bytes, or every row of PostgreSQL's
    // tables.
    std::string RawFile() {
        std::string all;
        if (GetParam() == Store::Postgres) {
            // A connection of its own sees only what the service has committed, which is what the
            // tests want to know about.
            pqxx::connection c(database_);
            pqxx::nontransaction n(c);
            for (const char* table : {"users", "access_tokens", "refresh_tokens"}) {
                for (const auto& row : n.exec(std::string("SELECT * FROM ") + table))
                    for (const auto& field : row) all += field.c_str() + std::string("|");
            }
            return all;
        }
        // In write-ahead mode SQLite may keep fresh commits in the -wal file alone until a
        // checkpoint, so searching just the main file could miss the rows a test has written. A
        // file that is not there adds nothing.
        for (const char* name : {"accounts.db", "accounts.db-wal"}) {
            std::ifstream in(dir_ / name, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        return all;
    }

    static inline std::unique_ptr<testing_support::PostgresProcess> postgres_;
    std::string database_;
    std::filesystem::path dir_;
    // Milliseconds. Starting from a fixed value makes each run see the same times, whatever the
    // real clock says.
    std::int64_t now_ = 1'800'000'000'000;
    // Null in the plain account tests, which is how they get a service with no provider
    // configured.
    std::shared_ptr<server::accounts::IdentityProviders> providers_;
    std::unique_ptr<AccountService> service_;
};

// Gives an empty string when the answer has no error field, so comparing with an expected reason
// fails cleanly instead of throwing. A body that is not JSON does throw.
std::string Reason(const AccountResponse& r) { return json::parse(r.body).value("error", ""); }

// Each object case breaks one field and keeps the others valid, so the reason in the answer can
// only come from that field. A blank name or a number in place of text counts as missing, not as
// malformed.
TEST_P(AccountServiceTest, SignUpRefusesBadInputWithAReason) {
    struct Case {
        const char* what;
        json body;
        const char* reason;
    };
    // The case with umlauts pins down the unit of the password limit: each ä takes two bytes in
    // UTF-8, so that password has more than eight bytes but fewer than eight characters, and it
    // must still be too short.
    const Case cases[] = {
        {"no e-mail", {{"password", "12345678"}, {"displayName", "A"}}, "missing_field"},
        {"no password", {{"email", "a@b.org"}, {"displayName", "A"}}, "missing_field"},
        {"no name", {{"email", "a@b.org"}, {"password", "12345678"}}, "missing_field"},
        {"blank name",
         {{"email", "a@b.org"}, {"password", "12345678"}, {"displayName", "  "}},
         "missing_field"},
        {"number for e-mail",
         {{"email", 5}, {"password", "12345678"}, {"displayName", "A"}},
         "missing_field"},
        {"no at", {{"email", "ab.org"}, {"password", "12345678"}, {"displayName", "A"}}, "invalid_email"},
        {"two ats",
         {{"email", "a@b@c.org"}, {"password", "12345678"}, {"displayName", "A"}},
         "invalid_email"},
        {"no dot",
         {{"email", "a@localhost"}, {"password", "12345678"}, {"displayName", "A"}},
         "invalid_email"},
        {"blank inside",
         {{"email", "a b@c.org"}, {"password", "12345678"}, {"displayName", "A"}},
         "invalid_email"},
        {"seven characters",
         {{"email", "a@b.org"}, {"password", "1234567"}, {"displayName", "A"}},
         "password_too_short"},
        {"seven letters in eight bytes",
         {{"email", "a@b.org"}, {"password", "ääääää1"}, {"displayName", "A"}},
         "password_too_short"},
        {"not an object", json::array({1, 2}), "malformed_request"},
    };
    for (const auto& c : cases) {
        const auto r = Call("POST", "/v1/signup", c.body);
        EXPECT_EQ(r.status, 400) << c.what;
        EXPECT_EQ(Reason(r), c.reason) << c.what;
    }
    // Call can only send well-formed JSON, since it dumps a json value, so the cut-off body is
    // handed to Handle directly.
    AccountRequest broken{"POST", "/v1/signup", "", "{\"email\":", "127.0.0.1"};
    EXPECT_EQ(service_->Handle(broken).status, 400);
}

TEST_P(AccountServiceTest, SignUpAnswersWithTheUserAndTokensAndRefusesATakenAddress) {
    const json user = SignUp("Ann@Example.org", "correct horse", "Ann");
    EXPECT_EQ(user["email"], "Ann@Example.org");
    EXPECT_EQ(user["displayName"], "Ann");
    EXPECT_FALSE(user["userId"].get<std::string>().empty());
    // 32 bytes are 256 bits; at six bits a character that takes 43 characters, rounded up.
    EXPECT_GE(user["accessToken"].get<std::string>().size(), 43u);  // 32 bytes or more
    EXPECT_NE(user["accessToken"], user["refreshToken"]);

    const auto again =
        Call("POST", "/v1/signup",
             {{"email", "ann@example.ORG"}, {"password", "other password"}, {"displayName", "B"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(Reason(again), "email_taken");
}

TEST_P(AccountServiceTest, SignInGivesTheSameUserAndItsTokenOpensMe) {
    const json created = SignUp("ann@example.org");
    const auto r = SignIn("ANN@example.org", "correct horse");
    ASSERT_EQ(r.status, 200) << r.body;
    const json signedIn = json::parse(r.body);
    EXPECT_EQ(signedIn["userId"], created["userId"]);
    EXPECT_EQ(signedIn["displayName"], "Ann");
    EXPECT_NE(signedIn["accessToken"], created["accessToken"]);

    const auto me = Call("GET", "/v1/me", nullptr, signedIn["accessToken"]);
    ASSERT_EQ(me.status, 200);
    // The whole object is compared, so a field added to the answer by mistake, such as the
    // password hash, fails the test too.
    EXPECT_EQ(json::parse(me.body), (json{{"userId", created["userId"]},
                                          {"email", "ann@example.org"},
                                          {"displayName", "Ann"},
                                          {"photoUrl", ""}}));

    EXPECT_EQ(Call("GET", "/v1/me", nullptr).status, 401);
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, "not-a-token").status, 401);
    // A refresh token is valid for getting new access tokens, but must not open an account itself.
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, signedIn["refreshToken"]).status, 401);
}

// Status, body and wait all have to match, otherwise the answer would tell a caller which
// addresses have an account.
TEST_P(AccountServiceTest, UnknownAddressAndWrongPasswordGetTheSameAnswer) {
    SignUp("ann@example.org");
    const auto wrong = SignIn("ann@example.org", "wrong horse");
    const auto unknown = SignIn("bob@example.org", "correct horse");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, wrong.status);
    EXPECT_EQ(unknown.body, wrong.body);
    EXPECT_EQ(unknown.retryAfterSec, wrong.retryAfterSec);
}

TEST_P(AccountServiceTest, FiveFailuresLockTheAddressUntilTheWindowPasses) {
    SignUp("ann@example.org");
    for (int i = 0; i < 5; ++i) {
        // The failures fall at 0, 10, 20, 30 and 40 seconds. The fifth is still answered with 401;
        // the lock shows from the next try on.
        EXPECT_EQ(SignIn("ann@example.org", "wrong horse").status, 401) << i;
        now_ += 10'000;
    }
    // Now locked, even for the right password; the wait runs from the first failure.
    const auto locked = SignIn("ann@example.org", "correct horse");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(Reason(locked), "too_many_attempts");
    // The clock stands at 50 seconds after the loop, so 550 of the 600 seconds counted from the
    // first failure are left.
    EXPECT_EQ(locked.retryAfterSec, 600 - 50);
    // Other addresses are not affected.
    SignUp("bob@example.org");
    EXPECT_EQ(SignIn("bob@example.org", "correct horse").status, 200);

    // 550,000 ms plus one puts the clock 600,001 ms after the first failure, just past the window.
    // The try that was refused with 429 must not have prolonged the lock.
    now_ += (600 - 50) * 1000 + 1;
    EXPECT_EQ(SignIn("ann@example.org", "correct horse").status, 200);
}

// Failures are counted for an address whether or not it has an account. If only real accounts
// locked, the 429 would reveal which addresses exist.
TEST_P(AccountServiceTest, AnUnknownAddressLocksLikeAKnownOne) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SignIn("ghost@example.org", "whatever1").status, 401);
    EXPECT_EQ(SignIn("ghost@example.org", "whatever1").status, 429);
}

// Both access tokens, the one from sign-up and the one from the refresh, belong to the same
// refresh token. Signing out with it ends all three at once, and a second sign-out finds nothing
// to end and gets 401.
TEST_P(AccountServiceTest, RefreshGivesAWorkingAccessTokenAndSignOutRevokesBoth) {
    const json user = SignUp("ann@example.org");
    const auto refreshed = Call("POST", "/v1/token", {{"refreshToken", user["refreshToken"]}});
    ASSERT_EQ(refreshed.status, 200);
    const std::string access = json::parse(refreshed.body)["accessToken"];
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, access).status, 200);

    EXPECT_EQ(Call("POST", "/v1/signout", {{"refreshToken", user["refreshToken"]}}).status, 200);
    EXPECT_EQ(Call("POST", "/v1/token", {{"refreshToken", user["refreshToken"]}}).status, 401);
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, access).status, 401);
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, user["accessToken"]).status, 401);
    EXPECT_EQ(Call("POST", "/v1/signout", {{"refreshToken", user["refreshToken"]}}).status, 401);
}

TEST_P(AccountServiceTest, AccessTokensExpireAfterAnHour) {
    const json user = SignUp("ann@example.org");
    // One millisecond before the hour the token still works; at exactly 3,600,000 ms it no longer
    // does, so the expiry time itself is already outside. The refresh token outlives it and still
    // gives a new one.
    now_ += 3600 * 1000 - 1;
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, user["accessToken"]).status, 200);
    now_ += 1;
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, user["accessToken"]).status, 401);
    EXPECT_EQ(Call("POST", "/v1/token", {{"refreshToken", user["refreshToken"]}}).status, 200);
}

TEST_P(AccountServiceTest, PatchMeChangesNameAndPhotoAndSurvivesAReopen) {
    const json user = SignUp("ann@example.org");
    const auto patched =
        Call("PATCH", "/v1/me", {{"displayName", "Annie"}, {"photoUrl", "https://example.org/a.png"}},
             user["accessToken"]);
    ASSERT_EQ(patched.status, 200) << patched.body;
    EXPECT_EQ(json::parse(patched.body)["displayName"], "Annie");
    EXPECT_EQ(Call("PATCH", "/v1/me", {{"displayName", "x"}}).status, 401);
    // A patch that names no field to change is an error, not a success without effect.
    EXPECT_EQ(Call("PATCH", "/v1/me", json::object(), user["accessToken"]).status, 400);

    // The access token from before the reopen is used after it, so this shows that tokens, like
    // the profile, live in the store and not in the service's memory.
    Open();
    const auto me = json::parse(Call("GET", "/v1/me", nullptr, user["accessToken"]).body);
    EXPECT_EQ(me["displayName"], "Annie");
    EXPECT_EQ(me["photoUrl"], "https://example.org/a.png");
}

TEST_P(AccountServiceTest, SqlLookingInputIsStoredAsText) {
    const std::string email = "o'brien@example.org";
    // At 29 characters the name stays within the limit of 32; a longer one would be refused for
    // its length and never reach the database.
    const std::string name = "Robert'); DROP TABLE users;--";
    SignUp(email, "x' OR '1'='1", name);
    const auto r = SignIn(email, "x' OR '1'='1");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body)["displayName"], name);
    EXPECT_EQ(SignIn(email, "' OR 1=1 --").status, 401);
}

TEST_P(AccountServiceTest, NeitherPasswordsNorTokensAreStoredAsGiven) {
    const json user = SignUp("ann@example.org", "very secret words");
    const std::string raw = RawFile();
    ASSERT_FALSE(raw.empty());
    // Finding the hash prefix proves that the raw data really covers the password column. Without
    // it the searches below could pass just because they looked in the wrong place.
    EXPECT_NE(raw.find("$argon2id$"), std::string::npos);
    EXPECT_EQ(raw.find("very secret words"), std::string::npos);
    EXPECT_EQ(raw.find(user["accessToken"].get<std::string>()), std::string::npos);
    EXPECT_EQ(raw.find(user["refreshToken"].get<std::string>()), std::string::npos);
}

TEST_P(AccountServiceTest, ProviderSignInTakesNoTokenWithoutAConfiguredProvider) {
    const auto r =
        Call("POST", "/v1/signin/idp", {{"provider", "google"}, {"idToken", "eyJhbGciOiJub25lIn0.e30."}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(Reason(r), "provider_not_configured");
    // This request carries no token at all and still gets unknown_provider, so the provider's name
    // is checked before the token is looked for.
    EXPECT_EQ(Reason(Call("POST", "/v1/signin/idp", {{"provider", "myspace"}})), "unknown_provider");
}

TEST_P(AccountServiceTest, UnknownPathsAndMethodsAreRefused) {
    EXPECT_EQ(Call("GET", "/v1/nothing", nullptr).status, 404);
    EXPECT_EQ(Call("GET", "/v1/signin", nullptr).status, 405);
    // No bearer is sent, yet the answer is 405 and not 401: the method is checked before the
    // token.
    EXPECT_EQ(Call("DELETE", "/v1/me", nullptr).status, 405);
}

// The development provider in-process, trusted for both providers, as --dev-idp sets it up.
TEST_P(AccountServiceTest, ProfileFieldsThatCouldDeceiveOrReachAnywhereAreRefused) {
    const json user = SignUp("ann@example.org");
    // The cases patch one account in turn. The name limit counts characters, not bytes: 33 letters
    // are refused, while 32 letters of two bytes, 64 bytes in all, are taken. The direction marks
    // are refused because they make a name display in another order than it is stored. For the
    // photo, the scheme may be in capitals, and an empty string means no picture.
    const struct {
        const char* what;
        json body;
        const char* reason;  // empty: taken
    } cases[] = {
        {"33 letters", {{"displayName", std::string(33, 'a')}}, "invalid_display_name"},
        {"a right-to-left override", {{"displayName", "Ann\u202Egnp.exe"}}, "invalid_display_name"},
        {"an isolate", {{"displayName", "\u2067Ann"}}, "invalid_display_name"},
        {"a bell", {{"displayName", "Ann\u0007"}}, "invalid_display_name"},
        {"a C1 control", {{"displayName", "Ann\u0085"}}, "invalid_display_name"},
        {"32 letters of two bytes",
         {{"displayName",
           "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
           "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
           "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
           "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"}},
         ""},
        {"plain http", {{"photoUrl", "http://example.org/a.png"}}, "invalid_photo_url"},
        {"a script", {{"photoUrl", "javascript:alert(1)"}}, "invalid_photo_url"},
        {"a local file", {{"photoUrl", "file:///etc/passwd"}}, "invalid_photo_url"},
        {"no host", {{"photoUrl", "https:///a.png"}}, "invalid_photo_url"},
        {"a blank", {{"photoUrl", "https://example.org/a b.png"}}, "invalid_photo_url"},
        {"too long", {{"photoUrl", "https://example.org/" + std::string(2048, 'a')}}, "invalid_photo_url"},
        {"https", {{"photoUrl", "HTTPS://example.org/a.png"}}, ""},
        {"no picture", {{"photoUrl", ""}}, ""},
    };
    for (const auto& c : cases) {
        const auto r = Call("PATCH", "/v1/me", c.body, user["accessToken"]);
        // Looks at the first character of the reason: an empty string starts with its terminator,
        // which is zero, and so means that the value is expected to be taken.
        EXPECT_EQ(r.status, *c.reason ? 400 : 200) << c.what << ": " << r.body;
        if (*c.reason) {
            EXPECT_EQ(Reason(r), c.reason) << c.what;
        }
    }
    // Sign-up has to apply the same name rule as the patch, or a refused name could get in that
    // way. The password has exactly eight characters, so only the name can be at fault.
    const auto signup =
        Call("POST", "/v1/signup",
             {{"email", "bob@example.org"}, {"password", "12345678"}, {"displayName", "B\u202Eob"}});
    EXPECT_EQ(signup.status, 400);
    EXPECT_EQ(Reason(signup), "invalid_display_name");
}

// Adds a working identity provider to the account tests. The base SetUp opens a service without
// providers first; this one then replaces it.
class ProviderSignInTest : public AccountServiceTest {
  protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(devIdp_.ready());
        // Set before the issuer is read for UseDevelopmentProvider below, so that both sides agree
        // on it. The provider runs inside the test, so nothing has to listen at this address.
        devIdp_.SetIssuer("http://127.0.0.1:1/dev-idp");
        providers_ =
            std::make_shared<server::accounts::IdentityProviders>(testing_support::FetchFrom(devIdp_));
        providers_->UseDevelopmentProvider(devIdp_.issuer(), "bubbles-desktop");
        Open();
    }
    AccountResponse Google(const std::string& idToken, const std::string& nonce) {
        json body = {{"provider", "google"}, {"idToken", idToken}};
        // An empty nonce is left out of the request instead of being sent empty, which lets a test
        // sign in without one.
        if (!nonce.empty()) body["nonce"] = nonce;
        return Call("POST", "/v1/signin/idp", body);
    }
    server::devidp::DevIdentityProvider devIdp_;
};

TEST_P(ProviderSignInTest, AGenuineIdTokenSignsInToOneAccountMadeOnFirstUse) {
    const json tokens = testing_support::DevTokens(devIdp_, "nonce-1");
    ASSERT_TRUE(tokens.is_object());
    const auto first = Google(tokens["id_token"], "nonce-1");
    ASSERT_EQ(first.status, 200) << first.body;
    const json user = json::parse(first.body);
    EXPECT_EQ(user["email"], "dev@example.org");
    EXPECT_EQ(user["displayName"], "Dev Player");
    EXPECT_FALSE(user["accessToken"].get<std::string>().empty());
    const auto me = Call("GET", "/v1/me", nullptr, user["accessToken"]);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(json::parse(me.body)["photoUrl"], "http://127.0.0.1:1/dev-idp/picture/dev-user-1");

    // Again, with a fresh token: the same account, found by the provider's subject.
    const json again = testing_support::DevTokens(devIdp_, "nonce-2");
    // The token was issued for nonce-2, but the request names no nonce and is still accepted: the
    // nonce is compared only when the client sends one.
    const auto second = Google(again["id_token"], "");
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(json::parse(second.body)["userId"], user["userId"]);
    // The Facebook-style path checks the access token at the provider; its verified address links it to
    // the same account.
    const auto facebook =
        Call("POST", "/v1/signin/idp", {{"provider", "facebook"}, {"accessToken", again["access_token"]}});
    ASSERT_EQ(facebook.status, 200) << facebook.body;
    EXPECT_EQ(json::parse(facebook.body)["userId"], user["userId"]);
    // The provider account has no password: an e-mail sign-in cannot get into it.
    EXPECT_EQ(SignIn("dev@example.org", "").status, 400);
    EXPECT_EQ(SignIn("dev@example.org", "anything at all").status, 401);
}

// The provider's address differs from the registered one in case only, so it links to the existing
// account. Linking leaves that account's display name and password as they were.
TEST_P(ProviderSignInTest, AVerifiedAddressLinksToTheExistingAccount) {
    const json ann = SignUp("Dev@Example.org", "correct horse", "Ann");
    const json tokens = testing_support::DevTokens(devIdp_, "n");
    const auto r = Google(tokens["id_token"], "n");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body)["userId"], ann["userId"]);
    EXPECT_EQ(json::parse(r.body)["displayName"], "Ann");
    EXPECT_EQ(SignIn("dev@example.org", "correct horse").status, 200);
}

TEST_P(ProviderSignInTest, TokensThatDoNotVerifyAreRefused) {
    const json tokens = testing_support::DevTokens(devIdp_, "n");
    ASSERT_TRUE(tokens.is_object());
    std::string forged = tokens["id_token"];
    // Always yields a different character: A becomes B, anything else becomes A. The fifth from
    // the end is used because the last character of a base64 text can hold unused bits, and
    // changing only those might leave the signature bytes the same.
    forged[forged.size() - 5] = forged[forged.size() - 5] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        json body;
        int status;
        const char* reason;
    };
    // A token of the right kind that fails its check gives 401; one sent in the wrong field for
    // the provider gives 400, because Google needs an id token and Facebook an access token.
    const Case cases[] = {
        {"signature changed", {{"provider", "google"}, {"idToken", forged}}, 401, "invalid_token"},
        {"wrong nonce",
         {{"provider", "google"}, {"idToken", tokens["id_token"]}, {"nonce", "other"}},
         401,
         "invalid_token"},
        {"unknown access token",
         {{"provider", "facebook"}, {"accessToken", "not-a-token"}},
         401,
         "invalid_token"},
        {"id token as access token",
         {{"provider", "facebook"}, {"accessToken", tokens["id_token"]}},
         401,
         "invalid_token"},
        {"no id token",
         {{"provider", "google"}, {"accessToken", tokens["access_token"]}},
         400,
         "missing_field"},
        {"no access token",
         {{"provider", "facebook"}, {"idToken", tokens["id_token"]}},
         400,
         "missing_field"},
    };
    for (const auto& c : cases) {
        const auto r = Call("POST", "/v1/signin/idp", c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(Reason(r), c.reason) << c.what;
    }
    // Nothing was created by the refusals.
    EXPECT_EQ(RawFile().find("dev@example.org"), std::string::npos);
}

TEST_P(ProviderSignInTest, AnUnreachableProviderIs502) {
    // Built without a fetch function, unlike in SetUp, so the requests really go out to the
    // network and fail there.
    providers_ = std::make_shared<server::accounts::IdentityProviders>();
    // Nothing listens on port 1 of loopback.
    providers_->UseDevelopmentProvider("http://127.0.0.1:1/dev-idp", "bubbles-desktop");
    Open();
    const json tokens = testing_support::DevTokens(devIdp_, "n");
    const auto r = Google(tokens["id_token"], "");
    // An outage has to differ from the 401 of a bad token, since the token may be perfectly good.
    EXPECT_EQ(r.status, 502);
    EXPECT_EQ(Reason(r), "provider_unreachable");
    const auto f = Call("POST", "/v1/signin/idp", {{"provider", "facebook"}, {"accessToken", "x"}});
    EXPECT_EQ(f.status, 502);
}

TEST_P(ProviderSignInTest, AnUnverifiedAddressNeitherLinksToNorBlocksThatAddress) {
    const json ann = SignUp("ann@example.org");
    // A provider that vouches for the user but not for the address they claim.
    providers_ = std::make_shared<server::accounts::IdentityProviders>([](const platform::HttpRequest& r) {
        platform::HttpResponse out;
        out.status = 200;
        // The token doubles as the user's id at the provider, so token-a and token-c stand for two
        // different people, the first claiming Ann's address.
        const std::string who = r.bearer == "token-a" ? "ann@example.org" : "carl@example.org";
        out.body =
            json{{"id", r.bearer}, {"email", who}, {"email_verified", false}, {"name", "Someone"}}.dump();
        return out;
    });
    std::string error;
    // Only the userinfo address is configured, which is enough for the access token path. The
    // function above answers in its place, so nothing is contacted.
    ASSERT_TRUE(providers_->Configure({{"facebook", {{"userinfo", "http://127.0.0.1:1/me"}}}}, error))
        << error;
    Open();
    const auto claimed =
        Call("POST", "/v1/signin/idp", {{"provider", "facebook"}, {"accessToken", "token-a"}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    // Linking on an unverified claim would let one user into another's account, so a separate
    // account is made and Ann's password sign-in keeps working.
    EXPECT_NE(json::parse(claimed.body)["userId"], ann["userId"]);
    EXPECT_EQ(SignIn("ann@example.org", "correct horse").status, 200);

    const auto carl = Call("POST", "/v1/signin/idp", {{"provider", "facebook"}, {"accessToken", "token-c"}});
    ASSERT_EQ(carl.status, 200) << carl.body;
    // The claimed address is shown in the answer but not reserved, so the sign-up below can still
    // take it.
    EXPECT_EQ(json::parse(carl.body)["email"], "carl@example.org");
    // The real owner of the address can still sign up with it.
    SignUp("carl@example.org");
}

// Parameterised suites are instantiated by fixture, so the derived one needs its own list; the
// base fixture's tests are not run again under it.
INSTANTIATE_TEST_SUITE_P(Stores, ProviderSignInTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             return info.param == Store::Sqlite ? std::string("SQLite")
                                                                : std::string("PostgreSQL");
                         });

INSTANTIATE_TEST_SUITE_P(Stores, AccountServiceTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             return info.param == Store::Sqlite ? std::string("SQLite")
                                                                : std::string("PostgreSQL");
                         });

// The scheme is matched in any case and needs a blank after it, and nothing may stand before it.
// Blanks around the token are trimmed, those inside it are kept, as in "a b".
TEST(AccountBearerTest, OnlyABearerHeaderWithATokenGivesOne) {
    const struct {
        const char* header;
        const char* token;  // nullptr: none
    } cases[] = {
        {"Bearer abc", "abc"},           {"bearer  abc \t", "abc"},
        {"BEARER a b", "a b"},           {"Bearer ", nullptr},
        {"Bearer \t  ", nullptr},        {"Bearerabc", nullptr},
        {"Basic YWJjOmRlZg==", nullptr}, {"", nullptr},
        {" Bearer abc", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const auto token = server::accounts::BearerToken(c.header);
        if (c.token) {
            ASSERT_TRUE(token.has_value());
            EXPECT_EQ(*token, c.token);
        } else {
            EXPECT_FALSE(token.has_value()) << *token;
        }
    }
}

}  // namespace
