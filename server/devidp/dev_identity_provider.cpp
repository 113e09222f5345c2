/*
 * Answers the OpenID Connect code flow with PKCE for a single built-in user. Handle picks a method
 * by path: Authorize stores a grant under the digest of a fresh code and redirects with that code,
 * Token trades the code and its verifier for an access token and a signed ID token, and Userinfo
 * accepts the access token. Calls share the grant and token tables, which these methods use under
 * mutex_, and the signing key and key id set up by the constructor.
 */
#include "devidp/dev_identity_provider.h"

#include <arpa/inet.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "accounts/http_url.h"
#include "devidp/dev_avatar.h"

namespace server::devidp {

using accounts::Base64UrlEncode;
using accounts::Sha256;
using nlohmann::json;

namespace {

// The one test user, who consents to everything at once.
constexpr const char* kSubject = "dev-user-1";
constexpr const char* kEmail = "dev@example.org";
constexpr const char* kGivenName = "Dev";
constexpr const char* kFamilyName = "Player";
constexpr const char* kName = "Dev Player";

DevIdpResponse Json(int status, const json& body) { return {status, "application/json", body.dump(), {}}; }
DevIdpResponse OAuthError(const char* error) { return Json(400, {{"error", error}}); }
DevIdpResponse Page(int status, const std::string& text) {
    return {status, "text/plain; charset=utf-8", text + "\n", {}};
}

// Carries 256 random bits, or nothing when the generator fails, so callers must check the result
// before using it.
std::optional<std::string> RandomSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Grants and access tokens are stored and looked up by this digest, so the tables never hold the
// secrets themselves.
std::string Digest(const std::string& secret) { return Sha256(secret); }

// Compares whole space-separated words, so "openidx email" does not contain "openid".
bool HasScope(const std::string& scope, const std::string& wanted) {
    std::size_t start = 0;
    while (start <= scope.size()) {
        // The last word has no space after it: find gives npos and min turns that into the size.
        // For "openid email" the words are 0 to 6 and 7 to 12; start then becomes 13, past the
        // size, and the loop ends.
        const auto end = std::min(scope.find(' ', start), scope.size());
        if (scope.compare(start, end - start, wanted) == 0 && end - start == wanted.size()) return true;
        start = end + 1;
    }
    return false;
}

// RFC 7636: 43 to 128 characters of the unreserved set.
bool ValidVerifier(const std::string& v) {
    if (v.size() < 43 || v.size() > 128) return false;
    // Taken as unsigned char because isalnum is undefined for negative values.
    return std::all_of(v.begin(), v.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

// A missing field and an empty one look the same here; callers that must tell them apart ask the
// map's count().
std::string Get(const std::map<std::string, std::string>& form, const char* name) {
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// Shared by Userinfo and IdToken, so both describe the user with the same claims.
json UserClaims(const std::string& picture) {
    return {{"sub", kSubject},   {"email", kEmail},          {"email_verified", true},
            {"name", kName},     {"given_name", kGivenName}, {"family_name", kFamilyName},
            {"picture", picture}};
}

}  // namespace

// Keys and IdToken dereference key_, so they need the key generated here; when generation fails,
// kid_ stays empty too.
DevIdentityProvider::DevIdentityProvider(std::function<std::int64_t()> nowSec) : nowSec_(std::move(nowSec)) {
    key_ = accounts::RsaKey::Generate(kKeyBits);
    if (!key_) return;
    // The key id is the key's RFC 7638 thumbprint: members in order, no blanks (what dump() writes).
    const json jwk = key_->PublicJwk("");
    // json keeps object members sorted by name, so dump() writes e, kty, n. The thumbprint covers
    // these three alone, which is why the key can be exported with an empty id first.
    const json thumb = {{"e", jwk["e"]}, {"kty", "RSA"}, {"n", jwk["n"]}};
    kid_ = Base64UrlEncode(Sha256(thumb.dump()));
}

// Seconds since the Unix epoch, from the injected clock when there is one and otherwise from the
// system clock.
std::int64_t DevIdentityProvider::Now() const {
    if (nowSec_) return nowSec_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool DevIdentityProvider::Serves(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    const std::string prefix = kPath;
    // The slash is part of the prefix test, so a longer first segment that merely begins like
    // kPath is not taken.
    return path == prefix || path.rfind(prefix + "/", 0) == 0;
}

// Takes a literal address and does no name lookup; any name but "localhost" fails both parses and
// is refused.
bool DevIdentityProvider::IsLoopbackAddress(const std::string& address) {
    if (address == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Accepts just three spellings of the host, fewer than IsLoopbackAddress. The port is not
// compared, so a client may listen on whichever one it was given.
bool DevIdentityProvider::IsLoopbackRedirect(const std::string& uri) {
    const auto url = accounts::ParseHttpUrl(uri);
    if (!url || url->scheme != "http") return false;
    return url->host == "127.0.0.1" || url->host == "::1" || url->host == "localhost";
}

DevIdpResponse DevIdentityProvider::Handle(const DevIdpRequest& r) {
    const auto query = r.target.find('?');
    const std::string path = r.target.substr(0, query);
    // Cuts by length alone, so the target must already have passed Serves; substr throws if the
    // path is shorter than kPath.
    const std::string rest = path.substr(std::string(kPath).size());
    auto route = [&](const char* p, const char* method) { return rest == p && r.method == method; };
    if (route("/.well-known/openid-configuration", "GET")) return Discovery();
    if (route("/jwks", "GET")) return Keys();
    if (route("/authorize", "GET"))
        return Authorize(query == std::string::npos ? "" : r.target.substr(query + 1));
    if (route("/token", "POST")) return Token(r);
    if (route("/userinfo", "GET") || route("/userinfo", "POST")) return Userinfo(r.authorization);
    if (rest == std::string("/picture/") + kSubject && r.method == "GET") {
        return {200, "image/png", DevAvatarPng(), {}};
    }
    // Reached only when no route matched, so a path found here was asked for with the wrong
    // method.
    for (const char* known :
         {"/.well-known/openid-configuration", "/jwks", "/authorize", "/token", "/userinfo"}) {
        if (rest == known) return Json(405, {{"error", "method_not_allowed"}});
    }
    return Json(404, {{"error", "not_found"}});
}

// Clients configure themselves from this document, so it must agree with what Authorize and Token
// enforce: response type code, S256 challenges and no client secret.
DevIdpResponse DevIdentityProvider::Discovery() const {
    return Json(200, {{"issuer", issuer_},
                      {"authorization_endpoint", issuer_ + "/authorize"},
                      {"token_endpoint", issuer_ + "/token"},
                      {"jwks_uri", issuer_ + "/jwks"},
                      {"userinfo_endpoint", issuer_ + "/userinfo"},
                      {"response_types_supported", {"code"}},
                      {"subject_types_supported", {"public"}},
                      {"id_token_signing_alg_values_supported", {"RS256"}},
                      {"code_challenge_methods_supported", {"S256"}},
                      {"grant_types_supported", {"authorization_code"}},
                      {"token_endpoint_auth_methods_supported", {"none"}},
                      {"scopes_supported", {"openid", "email", "profile"}},
                      {"claims_supported",
                       {"iss", "sub", "aud", "exp", "iat", "nonce", "email", "email_verified", "name",
                        "given_name", "family_name", "picture"}}});
}

DevIdpResponse DevIdentityProvider::Keys() const { return Json(200, {{"keys", {key_->PublicJwk(kid_)}}}); }

DevIdpResponse DevIdentityProvider::Authorize(const std::string& query) {
    const auto params = accounts::ParseForm(query);
    if (!params) return Page(400, "Malformed authorization request.");
    // The client and its redirect are checked before anything is sent anywhere: a bad one gets a page
    // here, never a redirect to an address nobody registered.
    if (Get(*params, "client_id") != kClientId) return Page(400, "Unknown client_id.");
    const std::string redirect = Get(*params, "redirect_uri");
    if (!IsLoopbackRedirect(redirect)) {
        return Page(400, "redirect_uri must be a loopback http address (http://127.0.0.1:PORT/...).");
    }
    const std::string state = Get(*params, "state");
    const char* joiner = redirect.find('?') == std::string::npos ? "?" : "&";
    auto redirectWith = [&](const std::string& fields) {
        DevIdpResponse res{302, "text/plain; charset=utf-8", {}, redirect + joiner + fields};
        // Echoed whenever the client sent it, even empty, and encoded again because ParseForm's
        // value goes back into a query.
        if (params->count("state")) res.location += "&state=" + accounts::UrlEncode(state);
        return res;
    };
    const std::string challenge = Get(*params, "code_challenge");
    // An S256 challenge is an encoded SHA-256 digest, so anything that does not decode to 32 bytes
    // can never match a verifier and is refused early.
    const auto challengeBytes = accounts::Base64UrlDecode(challenge);
    if (Get(*params, "response_type") != "code" || !HasScope(Get(*params, "scope"), "openid") ||
        Get(*params, "code_challenge_method") != "S256" || !challengeBytes || challengeBytes->size() != 32) {
        return redirectWith("error=invalid_request");
    }
    const auto code = RandomSecret();
    if (!code) return redirectWith("error=server_error");
    const std::int64_t now = Now();
    {
        std::lock_guard lock(mutex_);
        // The redirect and challenge are kept for Token to compare with its own request, the nonce
        // to be copied into the ID token.
        grants_.Insert(Digest(*code), Grant{redirect, challenge, Get(*params, "nonce")},
                       now + kCodeLifetimeSec);
    }
    return redirectWith("code=" + accounts::UrlEncode(*code));
}

// The form is checked before the code is looked up, so a malformed request does not use up the
// grant.
DevIdpResponse DevIdentityProvider::Token(const DevIdpRequest& r) {
    // Drops parameters such as "; charset=utf-8"; without a semicolon the whole value is kept.
    const std::string type = r.contentType.substr(0, r.contentType.find(';'));
    if (type != "application/x-www-form-urlencoded") return OAuthError("invalid_request");
    const auto form = accounts::ParseForm(r.body);
    if (!form) return OAuthError("invalid_request");
    const std::string grantType = Get(*form, "grant_type");
    if (grantType.empty()) return OAuthError("invalid_request");
    if (grantType != "authorization_code") return OAuthError("unsupported_grant_type");
    if (Get(*form, "client_id") != kClientId) return OAuthError("invalid_client");
    const std::string code = Get(*form, "code");
    const std::string verifier = Get(*form, "code_verifier");
    // Only the presence of redirect_uri is tested here; an empty one fails later against the
    // stored redirect.
    if (code.empty() || verifier.empty() || !form->count("redirect_uri"))
        return OAuthError("invalid_request");

    const std::int64_t now = Now();
    Grant grant;
    {
        std::lock_guard lock(mutex_);
        const std::string digest = Digest(code);
        const Grant* found = grants_.Find(digest, now);
        if (!found) return OAuthError("invalid_grant");
        // Copied because Erase ends the entry `found` points to, and the checks below run after
        // the lock is released.
        grant = *found;
        grants_.Erase(digest);  // single use, whether this attempt succeeds or not
    }
    if (grant.redirectUri != Get(*form, "redirect_uri")) return OAuthError("invalid_grant");
    // Hashing the verifier must give the challenge sent to Authorize, which ties the code to the
    // client that began the flow. The two are compared as encoded text.
    if (!ValidVerifier(verifier) || Base64UrlEncode(Sha256(verifier)) != grant.challenge) {
        return OAuthError("invalid_grant");
    }
    const auto access = RandomSecret();
    const std::string idToken = IdToken(grant.nonce, now);
    // Checked before the access token is stored, so a failed signature leaves no token behind; the
    // code is spent all the same.
    if (!access || idToken.empty()) return Json(500, {{"error", "server_error"}});
    {
        std::lock_guard lock(mutex_);
        accessTokens_.Insert(Digest(*access), true, now + kTokenLifetimeSec);
    }
    return Json(200, {{"access_token", *access},
                      {"token_type", "Bearer"},
                      {"expires_in", kTokenLifetimeSec},
                      {"id_token", idToken},
                      {"scope", "openid email profile"}});
}

DevIdpResponse DevIdentityProvider::Userinfo(const std::string& authorization) {
    const std::string prefix = "bearer ";
    // The scheme matches in any case while the token keeps its own: "BEARER aBc" yields "aBc". A
    // header shorter than the prefix gives a shorter string and is refused below.
    std::string lowered = authorization.substr(0, prefix.size());
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    DevIdpResponse refused = Json(401, {{"error", "invalid_token"}});
    if (lowered != prefix || authorization.size() == prefix.size()) return refused;
    const std::string token = authorization.substr(prefix.size());
    const std::int64_t now = Now();
    {
        std::lock_guard lock(mutex_);
        if (!accessTokens_.Find(Digest(token), now)) return refused;
    }
    return Json(200, UserClaims(issuer_ + "/picture/" + kSubject));
}

// Builds header, claims and signature as three encoded parts joined by dots. Returns an empty
// string when signing fails, which Token answers with a 500.
std::string DevIdentityProvider::IdToken(const std::string& nonce, std::int64_t now) const {
    const json header = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid_}};
    json claims = UserClaims(issuer_ + "/picture/" + kSubject);
    claims["iss"] = issuer_;
    claims["aud"] = kClientId;
    claims["iat"] = now;
    // `now` comes from Token, so the ID token and the access token expire at the same second.
    claims["exp"] = now + kTokenLifetimeSec;
    if (!nonce.empty()) claims["nonce"] = nonce;
    // The signature covers this exact text, so the same string must be sent; dumping the JSON anew
    // after a change would no longer match it.
    const std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
    const std::string signature = key_->SignRs256(input);
    if (signature.empty()) return {};
    return input + "." + Base64UrlEncode(signature);
}

}  // namespace server::devidp
