#pragma once
// Verifies OpenID Connect id tokens of one issuer: its discovery document and keys are fetched from the
// issuer and cached; only RS256 signatures are taken. Safe to call from several threads at once.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts/jose.h"
#include "accounts/provider_check.h"

namespace server::accounts {

struct OidcSettings {
    std::string issuer;                  // exactly as the tokens' `iss` says it
    std::vector<std::string> clientIds;  // a token's `aud` must hold one of them
    int leewaySec = 60;                  // clock difference allowed for `exp` and `iat`
    int cacheSec = 60 * 60;              // how long discovery and keys are kept
    int refetchAfterSec = 30;            // an unknown key id refetches the keys at most this often
};

class OidcVerifier {
  public:
    OidcVerifier(OidcSettings settings, HttpFetch fetch, Clock now);

    // `nonce` empty: the request gave none, and the token's is not compared.
    ProviderCheck Verify(const std::string& idToken, const std::string& nonce);
    const OidcSettings& settings() const { return settings_; }

  private:
    // The key for `kid`, fetching discovery and keys as needed. nullopt with `check` filled in when
    // the provider cannot be reached or has no such key.
    std::optional<RsaKey> KeyFor(const std::string& kid, ProviderCheck& check);
    bool RefreshKeys(std::int64_t now, ProviderCheck& check);

    OidcSettings settings_;
    HttpFetch fetch_;
    Clock now_;

    std::mutex mutex_;  // guards the caches below
    std::string jwksUri_;
    std::int64_t keysFetchedAt_ = 0;  // 0: never
    std::map<std::string, RsaKey> keys_;
};

}  // namespace server::accounts
