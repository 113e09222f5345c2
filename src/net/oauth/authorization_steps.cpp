/*
 * Builds the requests of an OAuth authorization-code sign-in and judges the answers, leaving the
 * sending to the caller. ConfiguredEndpoints runs first; when it reports too little, the answer
 * from DiscoveryAddress goes through ReadDiscovery, which completes the same ProviderEndpoints.
 * One AuthorizationSecrets then links the steps: its challenge and state go out in the browser
 * address, and its verifier goes into the token form. The Judge and Read functions that return an
 * optional Verdict use an empty one for "carry on", so a caller stops at the first one that holds
 * a value.
 */
#include "net/oauth/authorization_steps.h"

#include <set>

#include "net/oauth/pkce.h"
#include "net/wire/url_codec.h"

namespace platform::oauth {

using net::AppendQuery;
using net::EncodeParams;
using net::Params;
using net::ParseUrl;

using nlohmann::json;

namespace {

std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Joins both lists with spaces in order of first appearance, skipping empty and repeated names:
// {openid, email} and {openid, profile, email} give "openid email profile".
std::string ScopeText(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::set<std::string> seen;
    std::string out;
    for (const auto* list : {&first, &second}) {
        for (const auto& s : *list) {
            if (s.empty() || !seen.insert(s).second) continue;
            if (!out.empty()) out += ' ';
            out += s;
        }
    }
    return out;
}

}  // namespace

std::optional<HttpRequest> RequestTo(const std::string& method, const std::string& address,
                                     const std::string& body, const std::string& contentType,
                                     const std::string& bearer, const std::string& caFile) {
    const auto url = ParseUrl(address);
    if (!url) return std::nullopt;
    HttpRequest r;
    r.method = method;
    r.host = url->host;
    r.port = url->port;
    r.target = url->target;
    r.body = body;
    r.contentType = contentType;
    r.bearer = bearer;
    r.tls = url->scheme == "https";
    // The extra CA file only matters to a TLS handshake, so a plain http request goes out without
    // it.
    if (r.tls) r.caFile = caFile;
    return r;
}

// Status 0 means that no HTTP answer arrived, so the transport's own error is returned. Otherwise
// a 400 with the body {"error":"invalid_grant"} gives "HTTP 400 invalid_grant", and a body that is
// no JSON object leaves just "HTTP 400".
std::string Refusal(const HttpResponse& res) {
    if (res.status == 0) return res.error;
    const json j = json::parse(res.body, nullptr, false);
    const std::string code = j.is_object() ? Text(j, "error") : std::string();
    return "HTTP " + std::to_string(res.status) + (code.empty() ? std::string() : " " + code);
}

// The return value and `enough` answer different questions. True with `enough` false means that an
// issuer is known and discovery must fill the gaps; false means that there is nothing to start
// from. The userinfo endpoint does not count towards `enough`.
bool ConfiguredEndpoints(const OidcProviderSettings& provider, ProviderEndpoints& out, bool& enough,
                         std::string& error) {
    out.issuer = provider.issuer;
    out.authorization = provider.authorizationEndpoint;
    out.token = provider.tokenEndpoint;
    out.userinfo = provider.userinfoEndpoint;
    enough = !out.authorization.empty() && !out.token.empty();
    if (enough) return true;
    if (provider.issuer.empty()) {
        error = "no issuer and no endpoints configured";
        return false;
    }
    return true;
}

std::string DiscoveryAddress(const OidcProviderSettings& provider) {
    // Trailing slashes are cut so that the path is not joined with a double one: an issuer ending
    // in "/t//" gives "/t/.well-known/openid-configuration".
    std::string base = provider.issuer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/.well-known/openid-configuration";
}

// Expects `out` as ConfiguredEndpoints left it, because a configured endpoint wins over the
// discovered one. The issuer is compared exactly, trailing slash included, although
// DiscoveryAddress trims it. A missing userinfo endpoint is no error here.
bool ReadDiscovery(const OidcProviderSettings& provider, const HttpResponse& res, ProviderEndpoints& out,
                   std::string& error) {
    if (res.status != 200) {
        error = "discovery failed: " + Refusal(res);
        return false;
    }
    const json j = json::parse(res.body, nullptr, false);
    if (!j.is_object()) {
        error = "discovery gave no JSON object";
        return false;
    }
    // The document must speak for the issuer it was fetched from (OpenID Connect Discovery, 4.3).
    if (Text(j, "issuer") != provider.issuer) {
        error = "discovery names another issuer";
        return false;
    }
    if (out.authorization.empty()) out.authorization = Text(j, "authorization_endpoint");
    if (out.token.empty()) out.token = Text(j, "token_endpoint");
    if (out.userinfo.empty()) out.userinfo = Text(j, "userinfo_endpoint");
    if (out.authorization.empty() || out.token.empty()) {
        error = "discovery gave no authorization or token endpoint";
        return false;
    }
    return true;
}

// Call once per sign-in and keep the result until the tokens are read, since the verifier is the
// only proof that matches the challenge already sent.
AuthorizationSecrets AuthorizationSecrets::Make(bool sendNonce) {
    const Pkce pkce = Pkce::Make();
    AuthorizationSecrets s;
    s.verifier = pkce.verifier;
    s.challenge = pkce.challenge;
    s.state = RandomToken();
    s.nonce = sendNonce ? RandomToken() : std::string();
    return s;
}

std::string AuthorizationAddress(const AuthorizationRequest& req, const ProviderEndpoints& endpoints,
                                 const std::string& redirectUri, const AuthorizationSecrets& secrets) {
    Params params = {{"response_type", "code"},
                     {"client_id", req.provider.clientId},
                     {"redirect_uri", redirectUri},
                     {"scope", ScopeText(req.provider.scopes, req.scopes)},
                     {"state", secrets.state}};
    // `req.sendNonce` has to agree with the flag given to Make, or an empty nonce would be sent.
    if (req.sendNonce) params.emplace_back("nonce", secrets.nonce);
    params.emplace_back("code_challenge", secrets.challenge);
    params.emplace_back("code_challenge_method", "S256");
    return AppendQuery(endpoints.authorization, params);
}

// Cancelled covers the player's own choice and a browser that never came back; Failed covers what
// broke. A wait that was cancelled because no browser started counts as Failed, which `noBrowser`
// tells apart.
std::optional<Verdict> JudgeRedirect(const RedirectResult& redirect, bool noBrowser) {
    using Status = AuthorizationOutcome::Status;
    switch (redirect.kind) {
        case RedirectResult::Kind::Code:
            return std::nullopt;
        case RedirectResult::Kind::Error:
            // The player said no at the provider.
            if (redirect.error == "access_denied")
                return Verdict{Status::Cancelled, "the sign-in was declined"};
            return Verdict{Status::Failed, "the provider refused: " + redirect.error};
        case RedirectResult::Kind::TimedOut:
            return Verdict{Status::Cancelled, "the browser did not come back in time"};
        case RedirectResult::Kind::Cancelled:
            if (noBrowser) return Verdict{Status::Failed, "no browser could be started"};
            return Verdict{Status::Cancelled, "the sign-in was cancelled"};
        case RedirectResult::Kind::Failed:
            return Verdict{Status::Failed, redirect.error};
    }
    // Reached only by a kind outside the enumerators, which is treated as a failure.
    return Verdict{Status::Failed, redirect.error};
}

// `redirectUri` and `clientId` must be the same as in the authorization address, because the
// provider compares them with the request that produced the code.
std::string TokenForm(const std::string& code, const std::string& redirectUri, const std::string& clientId,
                      const std::string& verifier) {
    return EncodeParams({{"grant_type", "authorization_code"},
                         {"code", code},
                         {"redirect_uri", redirectUri},
                         {"client_id", clientId},
                         {"code_verifier", verifier}});
}

std::optional<Verdict> ReadTokens(const HttpResponse& res, TokenSet& tokens) {
    using Status = AuthorizationOutcome::Status;
    if (res.status != 200) return Verdict{Status::Failed, "token exchange failed: " + Refusal(res)};
    const json j = json::parse(res.body, nullptr, false);
    if (!j.is_object() || Text(j, "access_token").empty())
        return Verdict{Status::Failed, "the token answer holds no access token"};
    tokens.accessToken = Text(j, "access_token");
    tokens.idToken = Text(j, "id_token");
    tokens.tokenType = Text(j, "token_type");
    tokens.scope = Text(j, "scope");
    // A missing or non-integer lifetime, such as the string "3600", is no error and leaves
    // `expiresInSec` as it was.
    if (const auto it = j.find("expires_in"); it != j.end() && it->is_number_integer())
        tokens.expiresInSec = it->get<int>();
    return std::nullopt;
}

std::optional<Verdict> ReadUserinfo(const HttpResponse& res, json& userinfo) {
    // `userinfo` is overwritten before the checks, so after a refusal it holds the error body, or
    // a discarded value when that was no JSON.
    userinfo = json::parse(res.body, nullptr, false);
    if (res.status != 200 || !userinfo.is_object())
        return Verdict{AuthorizationOutcome::Status::Failed, "userinfo failed: " + Refusal(res)};
    return std::nullopt;
}

}  // namespace platform::oauth
