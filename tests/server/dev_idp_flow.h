#pragma once
// The development provider's code flow run in-process (no sockets), and an HTTP fetch that hands the
// account service's provider requests straight to it: for tests of the verifier and the account store.
#include <nlohmann/json.hpp>
#include <string>

#include "accounts/http_url.h"
#include "accounts/jose.h"
#include "accounts/provider_check.h"
#include "devidp/dev_identity_provider.h"

namespace testing_support {

// A fixed PKCE verifier and its S256 challenge.
inline const std::string kDevVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
inline std::string DevChallenge() {
    return server::accounts::Base64UrlEncode(server::accounts::Sha256(kDevVerifier));
}

// Routes requests for the provider's address to `provider`, as its HTTP listener would.
inline server::accounts::HttpFetch FetchFrom(server::devidp::DevIdentityProvider& provider) {
    return [&provider](const platform::HttpRequest& r) {
        server::devidp::DevIdpRequest q{r.method, r.target, r.bearer.empty() ? "" : "Bearer " + r.bearer,
                                        r.body.empty() ? "" : r.contentType, r.body};
        const auto answer = provider.Handle(q);
        platform::HttpResponse out;
        out.status = answer.status;
        out.body = answer.body;
        out.location = answer.location;
        return out;
    };
}

// Authorization (the test user consents at once) and the code's redemption: the token answer as JSON,
// or null when a step failed.
inline nlohmann::json DevTokens(server::devidp::DevIdentityProvider& provider, const std::string& nonce) {
    const std::string redirect = "http://127.0.0.1:4567/callback";
    const auto authorized = provider.Handle(
        {"GET",
         "/dev-idp/authorize?response_type=code&client_id=bubbles-desktop&redirect_uri=" +
             server::accounts::UrlEncode(redirect) +
             "&scope=openid%20email%20profile&state=s&nonce=" + server::accounts::UrlEncode(nonce) +
             "&code_challenge=" + DevChallenge() + "&code_challenge_method=S256",
         "", "", ""});
    const auto query = authorized.location.substr(authorized.location.find('?') + 1);
    const auto fields = server::accounts::ParseForm(query);
    if (authorized.status != 302 || !fields || !fields->count("code")) return nullptr;
    const auto token = provider.Handle({"POST", "/dev-idp/token", "", "application/x-www-form-urlencoded",
                                        "grant_type=authorization_code&client_id=bubbles-desktop&code=" +
                                            server::accounts::UrlEncode(fields->at("code")) +
                                            "&redirect_uri=" + server::accounts::UrlEncode(redirect) +
                                            "&code_verifier=" + kDevVerifier});
    if (token.status != 200) return nullptr;
    return nlohmann::json::parse(token.body);
}

}  // namespace testing_support
