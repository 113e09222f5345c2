#pragma once
// A development OpenID Connect provider, served by bubbles-server --dev-idp under /dev-idp on loopback:
// discovery, authorization (its one test user consents at once), a token endpoint for the public
// client "bubbles-desktop" with PKCE S256, the signing keys and user info. It stands in for Google and
// Facebook where they cannot be reached. Safe to call from several threads at once.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "accounts/jose.h"
#include "devidp/expiring_map.h"

namespace server::devidp {

struct DevIdpRequest {
    std::string method;
    std::string target;  // path and query, starting with /dev-idp
    std::string authorization;
    std::string contentType;
    std::string body;
};

struct DevIdpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // set for a redirect
};

class DevIdentityProvider {
  public:
    static constexpr const char* kPath = "/dev-idp";
    static constexpr const char* kClientId = "bubbles-desktop";
    static constexpr int kKeyBits = 2048;
    static constexpr int kCodeLifetimeSec = 60;
    static constexpr int kTokenLifetimeSec = 60 * 60;
    // Codes not yet redeemed and access tokens kept; beyond these the oldest go (a sign-in needs one
    // code for a few seconds, so only a flood of authorizations ever reaches them).
    static constexpr std::size_t kMaxPendingCodes = 1024;
    static constexpr std::size_t kMaxAccessTokens = 4096;

    // Makes a fresh signing key; check ready() (OpenSSL may fail). `nowSec` empty: the system clock.
    explicit DevIdentityProvider(std::function<std::int64_t()> nowSec = {});

    bool ready() const { return key_.has_value(); }
    // Set once, before the first request: "http://127.0.0.1:PORT/dev-idp".
    void SetIssuer(std::string issuer) { issuer_ = std::move(issuer); }
    const std::string& issuer() const { return issuer_; }

    // True for targets under /dev-idp (the path itself or below it).
    static bool Serves(const std::string& target);
    // 127.0.0.0/8, ::1 and "localhost": where the development provider may listen.
    static bool IsLoopbackAddress(const std::string& address);
    // An http redirect to a loopback address (any port), as native apps use.
    static bool IsLoopbackRedirect(const std::string& uri);

    DevIdpResponse Handle(const DevIdpRequest& request);

  private:
    struct Grant {
        std::string redirectUri;
        std::string challenge;
        std::string nonce;
    };

    DevIdpResponse Discovery() const;
    DevIdpResponse Keys() const;
    DevIdpResponse Authorize(const std::string& query);
    DevIdpResponse Token(const DevIdpRequest& request);
    DevIdpResponse Userinfo(const std::string& authorization);
    std::string IdToken(const std::string& nonce, std::int64_t now) const;
    std::int64_t Now() const;

    std::function<std::int64_t()> nowSec_;
    std::optional<accounts::RsaKey> key_;
    std::string kid_;
    std::string issuer_;

    std::mutex mutex_;
    // Codes and access tokens by their SHA-256 digests: what is kept could not be replayed.
    ExpiringMap<Grant> grants_{kMaxPendingCodes};
    ExpiringMap<bool> accessTokens_{kMaxAccessTokens};
};

}  // namespace server::devidp
