/*
 * Checks an id token in a fixed order: shape and algorithm, then signature, then claims, and fills
 * a ProviderCheck with either the identity or the reason for refusal. Verify gets its key through
 * KeyFor, which answers from a cached key set and calls RefreshKeys when that set is stale or
 * lacks the key id. The cached address, keys and fetch time are touched only under mutex_, which
 * KeyFor takes and RefreshKeys expects to be held.
 */
#include "accounts/oidc_verifier.h"

#include <algorithm>

namespace server::accounts {

using nlohmann::json;

namespace {

ProviderCheck Refuse(const std::string& reason) { return {CheckStatus::Invalid, {}, reason}; }

std::string StringClaim(const json& claims, const char* name) { return StringMember(claims, name); }

// A NumericDate: a JSON number of seconds; nullopt for anything else.
std::optional<std::int64_t> TimeClaim(const json& claims, const char* name) {
    const auto it = claims.find(name);
    if (it == claims.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    // Written as a negation so that NaN is refused too. The bound keeps the cast and Verify's
    // leeway arithmetic well inside 64 bits. A fraction is cut off: 1000.9 becomes 1000.
    if (!(v > -1e15 && v < 1e15)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

bool AudienceMatches(const json& claims, const std::vector<std::string>& clientIds) {
    const auto it = claims.find("aud");
    if (it == claims.end()) return false;
    auto known = [&](const json& v) {
        return v.is_string() &&
               std::find(clientIds.begin(), clientIds.end(), v.get<std::string>()) != clientIds.end();
    };
    if (it->is_string()) return known(*it);
    // One known client id in the list is enough; entries that are not strings never match.
    if (it->is_array()) return std::any_of(it->begin(), it->end(), known);
    return false;
}

}  // namespace

OidcVerifier::OidcVerifier(OidcSettings settings, HttpFetch fetch, Clock now)
    : settings_(std::move(settings)), fetch_(std::move(fetch)), now_(std::move(now)) {}

ProviderCheck OidcVerifier::Verify(const std::string& idToken, const std::string& nonce) {
    const auto jws = ParseCompactJws(idToken);
    if (!jws) return Refuse("malformed token");
    // The algorithm is ours to choose, never the token's: RS256 only, so "none" and HMAC keyed with
    // the public key are refused before any key is looked at.
    if (!jws->header.contains("alg") || jws->header["alg"] != "RS256") return Refuse("algorithm not RS256");
    // `crit` names extensions a receiver must understand, and none are handled here.
    if (jws->header.contains("crit")) return Refuse("critical header extension");
    const std::string kid = StringClaim(jws->header, "kid");

    ProviderCheck check;
    // On failure KeyFor has already put status and reason into `check`; on success `check` still
    // holds its defaults.
    const auto key = KeyFor(kid, check);
    if (!key) return check;
    if (!key->VerifyRs256(jws->signingInput, jws->signature)) return Refuse("bad signature");

    const json& c = jws->claims;
    if (StringClaim(c, "iss") != settings_.issuer) return Refuse("wrong issuer");
    if (!AudienceMatches(c, settings_.clientIds)) return Refuse("wrong audience");
    const std::int64_t now = now_();
    const auto exp = TimeClaim(c, "exp");
    const auto iat = TimeClaim(c, "iat");
    // With a leeway of 60, a token with `exp` 1000 passes until 1059 and is refused from 1060; one
    // with `iat` 1000 passes from 940 on. A missing or unusable time is refused as well.
    if (!exp || *exp + settings_.leewaySec <= now) return Refuse("expired");
    if (!iat || *iat - settings_.leewaySec > now) return Refuse("issued in the future");
    // A token without a nonce reads as empty here and so fails against a requested one.
    if (!nonce.empty() && StringClaim(c, "nonce") != nonce) return Refuse("wrong nonce");
    const std::string sub = StringClaim(c, "sub");
    if (sub.empty()) return Refuse("no subject");

    check.status = CheckStatus::Verified;
    check.identity.subject = sub;
    check.identity.email = StringClaim(c, "email");
    const auto verified = c.find("email_verified");
    // Some providers send the flag as a string.
    check.identity.emailVerified =
        verified != c.end() && ((verified->is_boolean() && verified->get<bool>()) ||
                                (verified->is_string() && verified->get<std::string>() == "true"));
    check.identity.name = StringClaim(c, "name");
    check.identity.picture = StringClaim(c, "picture");
    return check;
}

std::optional<RsaKey> OidcVerifier::KeyFor(const std::string& kid, ProviderCheck& check) {
    // Held across the fetches too, so threads that meet a stale cache together wait for one
    // refresh instead of each starting their own.
    std::lock_guard lock(mutex_);
    const std::int64_t now = now_();
    const bool stale = keysFetchedAt_ == 0 || now - keysFetchedAt_ >= settings_.cacheSec;
    if (stale && !RefreshKeys(now, check)) return std::nullopt;
    // A token without a key id can only mean the sole key when there is just one; otherwise it
    // finds a key that was itself stored without an id.
    auto found = kid.empty() && keys_.size() == 1 ? keys_.begin() : keys_.find(kid);
    // A key id we do not know may be a new key of the provider's: ask again, but not on every token.
    if (found == keys_.end() && !stale && now - keysFetchedAt_ >= settings_.refetchAfterSec) {
        if (!RefreshKeys(now, check)) return std::nullopt;
        found = keys_.find(kid);
    }
    if (found == keys_.end()) {
        check = Refuse("unknown key id");
        return std::nullopt;
    }
    // The copy shares the key through its shared_ptr, so it outlives a later replacement of keys_
    // once the lock is gone.
    return found->second;
}

bool OidcVerifier::RefreshKeys(std::int64_t now, ProviderCheck& check) {
    auto unreachable = [&](const std::string& why) {
        check = {CheckStatus::Unreachable, {}, why};
        return false;
    };
    // Discovery is repeated only with an expired cache; a refetch for an unknown key id, say 30
    // seconds after the last one, reuses the known address.
    if (jwksUri_.empty() || now - keysFetchedAt_ >= settings_.cacheSec) {
        // Only this copy loses its trailing slashes, to avoid a double slash in the path; the
        // issuer comparisons need the configured spelling.
        std::string base = settings_.issuer;
        while (!base.empty() && base.back() == '/') base.pop_back();
        const auto answer = FetchUrl(fetch_, base + "/.well-known/openid-configuration");
        if (answer.status != 200)
            return unreachable("discovery: " +
                               (answer.status ? std::to_string(answer.status) : answer.error));
        const json doc = json::parse(answer.body, nullptr, false);
        if (StringMember(doc, "issuer") != settings_.issuer || StringMember(doc, "jwks_uri").empty()) {
            return unreachable("discovery document unusable");
        }
        jwksUri_ = StringMember(doc, "jwks_uri");
    }
    const auto answer = FetchUrl(fetch_, jwksUri_);
    if (answer.status != 200)
        return unreachable("keys: " + (answer.status ? std::to_string(answer.status) : answer.error));
    const json set = json::parse(answer.body, nullptr, false);
    if (!set.is_object() || !set.contains("keys") || !set["keys"].is_array())
        return unreachable("key set unusable");
    // Built aside, so a failed refresh leaves the old keys in place. For a repeated key id,
    // emplace keeps the first key.
    std::map<std::string, RsaKey> keys;
    for (const auto& jwk : set["keys"]) {
        if (StringMember(jwk, "kty") != "RSA") continue;
        if (jwk.contains("use") && jwk["use"] != "sig") continue;
        if (jwk.contains("alg") && jwk["alg"] != "RS256") continue;
        if (auto key = RsaKey::FromJwk(jwk)) keys.emplace(StringMember(jwk, "kid"), std::move(*key));
    }
    keys_ = std::move(keys);
    // Moves only on success: after a failure a stale cache stays stale, and the next token tries
    // again.
    keysFetchedAt_ = now;
    return true;
}

}  // namespace server::accounts
