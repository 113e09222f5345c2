#pragma once
// The steps of an authorization-code sign-in that do not depend on how requests travel, shared by the
// desktop flow (authorization_code_client_native.cpp, on a thread with blocking requests) and the
// browser's (authorization_code_client_web.cpp, asynchronous across a page navigation).
#include <optional>
#include <string>
#include <utility>

#include "net/oauth/authorization_code_client.h"
#include "net/oauth/loopback_redirect_listener.h"

namespace platform::oauth {

// A request to an address (https ones over TLS, checked against the system's CAs and `caFile`); null
// when the address is not usable.
std::optional<HttpRequest> RequestTo(const std::string& method, const std::string& address,
                                     const std::string& body, const std::string& contentType,
                                     const std::string& bearer, const std::string& caFile);

// The provider's refusal in a few words: its OAuth error code, never the body as a whole.
std::string Refusal(const HttpResponse& res);

// The configured endpoints; true when they are enough and discovery can be skipped. False with `error`
// when there is neither an issuer nor endpoints.
bool ConfiguredEndpoints(const OidcProviderSettings& provider, ProviderEndpoints& out, bool& enough,
                         std::string& error);
// The discovery document's address for the issuer.
std::string DiscoveryAddress(const OidcProviderSettings& provider);
// Fills what the settings left open from the discovery answer. False with a reason.
bool ReadDiscovery(const OidcProviderSettings& provider, const HttpResponse& res, ProviderEndpoints& out,
                   std::string& error);

// What one sign-in sends and must remember until its answer: PKCE, `state` and `nonce`.
struct AuthorizationSecrets {
    std::string verifier;
    std::string challenge;
    std::string state;
    std::string nonce;  // empty without sendNonce
    static AuthorizationSecrets Make(bool sendNonce);
};

// The address the browser is sent to.
std::string AuthorizationAddress(const AuthorizationRequest& req, const ProviderEndpoints& endpoints,
                                 const std::string& redirectUri, const AuthorizationSecrets& secrets);

using Verdict = std::pair<AuthorizationOutcome::Status, std::string>;
// The verdict on the browser's answer, or none when it brought a code. `noBrowser`: none could be started.
std::optional<Verdict> JudgeRedirect(const RedirectResult& redirect, bool noBrowser);

// The token exchange's form.
std::string TokenForm(const std::string& code, const std::string& redirectUri, const std::string& clientId,
                      const std::string& verifier);
// The tokens from the exchange's answer, or the verdict on a refusal.
std::optional<Verdict> ReadTokens(const HttpResponse& res, TokenSet& tokens);
// The userinfo from its answer, or the verdict on a refusal.
std::optional<Verdict> ReadUserinfo(const HttpResponse& res, nlohmann::json& userinfo);

}  // namespace platform::oauth
