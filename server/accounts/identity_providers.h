#pragma once
// The identity providers the account service trusts: a Google-style OpenID Connect issuer for id tokens
// and a Facebook-style user-info check for access tokens. Configured once before the server starts
// answering, then only read (from several threads).
#include <memory>
#include <string>

#include "accounts/oidc_verifier.h"
#include "accounts/userinfo_checker.h"

namespace server::accounts {

class IdentityProviders {
  public:
    // `fetch` empty: platform::PerformHttpRequest; `now` empty: the system clock.
    explicit IdentityProviders(HttpFetch fetch = {}, Clock now = {});

    // `{"google":{"issuer","clientIds":[...]},"facebook":{"userinfo"}}`; either part may be left out.
    // False with a reason for a file that cannot be read or does not say that.
    bool LoadFile(const std::string& path, std::string& error);
    bool Configure(const nlohmann::json& config, std::string& error);
    // Both providers trust the development provider at `issuer` (replacing what a file said). `caFile`
    // (a PEM file, e.g. the server's own certificate when it runs TLS) is trusted for its requests
    // besides the system's CA store.
    void UseDevelopmentProvider(const std::string& issuer, const std::string& clientId,
                                const std::string& caFile = {});

    // The development provider's issuer; empty unless UseDevelopmentProvider was called.
    const std::string& developmentIssuer() const { return developmentIssuer_; }
    OidcVerifier* google() const { return google_.get(); }
    UserinfoChecker* facebook() const { return facebook_.get(); }

  private:
    HttpFetch fetch_;
    Clock now_;
    std::unique_ptr<OidcVerifier> google_;
    std::unique_ptr<UserinfoChecker> facebook_;
    std::string developmentIssuer_;
};

}  // namespace server::accounts
