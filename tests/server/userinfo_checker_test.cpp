// The Facebook-style check of an access token: the provider's user info names the user, and with an
// app check configured the token must have been issued to our app.
#include "accounts/userinfo_checker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accounts/http_url.h"
#include "accounts/identity_providers.h"

namespace {

using nlohmann::json;
using server::accounts::AppTokenCheck;
using server::accounts::CheckStatus;
using server::accounts::UserinfoChecker;

// Graph-API-like answers: tokens "t-<app>-<user>" (app "mine" is ours), "expired", anything else unknown.
struct FakeGraph {
    // When set, /debug_token returns an error text and leaves the status alone, the shape of a
    // failed transport rather than of a refusal.
    bool debugDown = false;
    std::string userinfoFor;  // set: user info names this user whatever the token
    // Request targets in call order, so a test can tell how many requests a check really sent.
    std::vector<std::string> targets;

    // The returned function captures this fake by pointer, so the fake must outlive the checker
    // holding it; the tests declare the graph first for that reason.
    server::accounts::HttpFetch Fetch() {
        return [this](const platform::HttpRequest& r) {
            targets.push_back(r.target);
            platform::HttpResponse out;
            // The user info request needs no query: find then gives npos, and substr(0, npos)
            // keeps the whole target as the path.
            const auto q = r.target.find('?');
            const std::string path = r.target.substr(0, q);
            if (path == "/debug_token") {
                if (debugDown) {
                    out.error = "timed out";
                    return out;
                }
                const auto form = server::accounts::ParseForm(r.target.substr(q + 1)).value();
                const std::string token = form.at("input_token");
                out.status = 200;
                // The app's own credential is judged before the user's token, so a wrong one gives
                // a 400 even when the user's token is good.
                if (form.at("access_token") != "mine|secret") {
                    out.status = 400;
                    out.body = R"({"error":{"message":"bad app token"}})";
                } else if (token.rfind("t-", 0) == 0) {
                    // The search starts at 2 to step over the dash of the "t-" prefix. For
                    // "t-mine-42" it finds index 6, so the app is substr(2, 4) = "mine" and the
                    // user is substr(7) = "42".
                    const auto dash = token.find('-', 2);
                    out.body = json{{"data",
                                     {{"is_valid", true},
                                      {"app_id", token.substr(2, dash - 2)},
                                      {"user_id", token.substr(dash + 1)}}}}
                                   .dump();
                } else {
                    // An unknown token still gets status 200; the refusal is only in the body, so
                    // the checker has to read is_valid and not just the status.
                    out.body = json{{"data", {{"is_valid", false}}}}.dump();
                }
                return out;
            }
            if (path == "/me") {
                // Here the token comes from the bearer field, not from the query, and its app part
                // is ignored: "t-theirs-42" is answered like one of ours. Only the token check can
                // tell the two apart.
                if (r.bearer.rfind("t-", 0) != 0) {
                    out.status = 401;
                    return out;
                }
                out.status = 200;
                const std::string user =
                    userinfoFor.empty() ? r.bearer.substr(r.bearer.find('-', 2) + 1) : userinfoFor;
                out.body = json{{"id", user}, {"name", "U " + user}, {"email", user + "@example.org"}}.dump();
                return out;
            }
            out.status = 404;
            return out;
        };
    }
};

// Each row bends one condition of the first, accepted row. An unreachable token check must come
// out as Unreachable, not Invalid, so that an outage can be told from a bad token.
TEST(UserinfoChecker, TokensOfOtherAppsOrUsersAreRefused) {
    struct Case {
        const char* what;
        std::string token;
        bool debugDown;
        std::string userinfoFor;
        CheckStatus expected;
    };
    const Case cases[] = {
        {"our app's token", "t-mine-42", false, "", CheckStatus::Verified},
        {"another app's token", "t-theirs-42", false, "", CheckStatus::Invalid},
        {"not valid", "expired", false, "", CheckStatus::Invalid},
        {"check and user info disagree", "t-mine-42", false, "43", CheckStatus::Invalid},
        {"token check unreachable", "t-mine-42", true, "", CheckStatus::Unreachable},
    };
    for (const auto& c : cases) {
        // A fresh fake for each row keeps the flags of one case from leaking into the next.
        FakeGraph graph;
        graph.debugDown = c.debugDown;
        graph.userinfoFor = c.userinfoFor;
        UserinfoChecker checker("http://127.0.0.1:9/me", graph.Fetch(),
                                AppTokenCheck{"http://127.0.0.1:9/debug_token", "mine", "mine|secret"});
        const auto check = checker.Check(c.token);
        EXPECT_EQ(check.status, c.expected) << c.what << ": " << check.reason;
        // The reason is text that may be passed on, so no outcome may carry the secret half of the
        // app token "mine|secret".
        EXPECT_EQ(check.reason.find("secret"), std::string::npos) << c.what;
        if (c.expected == CheckStatus::Verified) {
            EXPECT_EQ(check.identity.subject, "42");
            EXPECT_EQ(check.identity.email, "42@example.org");
            EXPECT_FALSE(check.identity.emailVerified);  // the Graph API does not say
        }
    }
}

// With the third constructor argument left out there is no app to compare with, so a token of the
// app "theirs" is accepted here, while the test above refuses the same kind.
TEST(UserinfoChecker, WithoutAnAppCheckTheUserInfoAloneDecides) {
    FakeGraph graph;
    UserinfoChecker checker("http://127.0.0.1:9/me", graph.Fetch());
    EXPECT_EQ(checker.Check("t-theirs-7").status, CheckStatus::Verified);
    EXPECT_EQ(checker.Check("unknown").status, CheckStatus::Invalid);
    EXPECT_EQ(checker.Check("has blank").status, CheckStatus::Invalid);
    // One target each for "t-theirs-7" and "unknown": no token check was requested for either, and
    // the third call added nothing.
    EXPECT_EQ(graph.targets.size(), 2u) << "a token with a blank is never sent";
}

TEST(UserinfoChecker, TheAppCheckIsConfiguredWhole) {
    server::accounts::IdentityProviders providers;
    std::string error;
    EXPECT_TRUE(providers.Configure({{"facebook",
                                      {{"userinfo", "https://graph.example/me"},
                                       {"debugToken", "https://graph.example/debug_token"},
                                       {"appId", "1"},
                                       {"appToken", "1|s"}}}},
                                    error))
        << error;
    // An appId without debugToken and appToken is refused as a whole instead of running with the
    // app check silently off.
    EXPECT_FALSE(providers.Configure(
        {{"facebook", {{"userinfo", "https://graph.example/me"}, {"appId", "1"}}}}, error));
    EXPECT_NE(error.find("go together"), std::string::npos);
}

}  // namespace
