/*
 * Decodes the claims of an id token and tells whether they answer the sign-in that asked for it;
 * CheckIdTokenClaims expects the JSON object that IdTokenClaims returns.
 */
#include "net/oauth/id_token.h"

#include "net/oauth/pkce.h"

namespace platform::oauth {

using nlohmann::json;

std::optional<json> IdTokenClaims(const std::string& jwt) {
    const auto first = jwt.find('.');
    if (first == std::string::npos) return std::nullopt;
    const auto second = jwt.find('.', first + 1);
    // Exactly two dots are accepted. In "aaa.bbb.ccc" they stand at 3 and 7, so the payload is the
    // 3 characters from 4.
    if (second == std::string::npos || jwt.find('.', second + 1) != std::string::npos) return std::nullopt;
    const auto payload = Base64UrlDecode(std::string_view(jwt).substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    json claims = json::parse(*payload, nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    return claims;
}

std::string CheckIdTokenClaims(const json& claims, const std::string& issuer, const std::string& clientId,
                               const std::string& nonce) {
    // A missing claim reads as null and so never equals the expected string. An empty `issuer` or
    // `nonce` skips its check; the audience is always checked.
    if (!issuer.empty() && claims.value("iss", json()) != json(issuer)) return "issuer";
    const json aud = claims.value("aud", json());
    bool audienceFits = aud.is_string() && aud.get<std::string>() == clientId;
    if (aud.is_array())
        for (const auto& a : aud)
            audienceFits = audienceFits || (a.is_string() && a.get<std::string>() == clientId);
    if (!audienceFits) return "audience";
    if (!nonce.empty() && claims.value("nonce", json()) != json(nonce)) return "nonce";
    return {};
}

}  // namespace platform::oauth
