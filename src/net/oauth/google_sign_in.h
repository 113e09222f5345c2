#pragma once
// Google account sign-in for the desktop: the configured request (web client identifier, id token,
// e-mail) runs as an OpenID Connect authorization in the system browser; the account's names and
// picture come from the id token's claims. Callbacks run on the frame loop.
#include <functional>
#include <string>

#include "net/identity_provider_settings.h"
#include "net/wire/http_request.h"

namespace platform::oauth {

struct GoogleSignInConfiguration {
    std::string WebClientId;
    bool UseGameSignIn = false;
    bool RequestIdToken = false;
    bool RequestEmail = false;
};

struct GoogleSignInUser {
    std::string IdToken;
    std::string Nonce;  // the request's, for the service to check against the token
    std::string UserId;
    std::string Email;
    std::string DisplayName;
    std::string FamilyName;
    std::string GivenName;
    std::string ImageUrl;
};

enum class GoogleSignInStatus { Success, Canceled, Error };

struct GoogleSignInResult {
    GoogleSignInStatus status = GoogleSignInStatus::Error;
    GoogleSignInUser user;
    std::string error;  // for a log line
    bool noBrowser = false;
};

class GoogleSignIn {
  public:
    virtual ~GoogleSignIn() = default;
    // Uses the deployment's provider settings (assets/auth_providers.json) from the first call on.
    static GoogleSignIn& DefaultInstance();
    // Tests only: the instance DefaultInstance returns from now on (null restores the default).
    static void SetDefaultInstanceForTesting(GoogleSignIn* instance);

    GoogleSignInConfiguration Configuration;

    virtual void SignIn(std::function<void(GoogleSignInResult)> done);
    // Forgets the signed-in account (the next sign-in asks the browser again).
    virtual void SignOut();
    bool SignedIn() const { return signedIn_; }

    void SetProvider(OidcProviderSettings provider, std::string redirectPath, int timeoutSec);

    // Shapes the first request to the provider (the development provider's server may need starting).
    std::function<void(HttpRequest&)> prepareFirstRequest;

  private:
    OidcProviderSettings provider_;
    std::string redirectPath_ = "/oauth2/callback";
    int timeoutSec_ = 180;
    bool signedIn_ = false;
};

}  // namespace platform::oauth
