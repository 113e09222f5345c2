#pragma once
// Reading the claims of an OpenID Connect id token on the client. The signature is the account
// service's to check (it holds the provider's keys); the client reads the claims for the names it shows
// and checks that the token answers its own request (issuer, audience, nonce).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform::oauth {

// The payload of a compact JWS as JSON; null when it is not one.
std::optional<nlohmann::json> IdTokenClaims(const std::string& jwt);

// Empty when the claims fit the request, else what does not fit.
std::string CheckIdTokenClaims(const nlohmann::json& claims, const std::string& issuer,
                               const std::string& clientId, const std::string& nonce);

}  // namespace platform::oauth
