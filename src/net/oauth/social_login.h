#pragma once
// The social network's login for the desktop: initialise, app activation, log in with read permissions
// through the system browser (an OAuth authorization whose access token and its user id come back), the
// logged-in state, the current access token and log out. The access token is kept across starts in the
// protected credential store only, as the network's own clients keep it, and dropped when it expires or
// on log out. Callbacks run on the frame loop.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/identity_provider_settings.h"
#include "net/wire/http_request.h"

namespace platform::oauth {

struct SocialAccessToken {
    std::string TokenString;
    std::string UserId;
    std::chrono::system_clock::time_point ExpirationTime;
};

struct SocialLoginResult {
    bool Cancelled = false;
    std::string Error;  // empty unless it failed; for a log line
    bool NoBrowser = false;
    std::optional<SocialAccessToken> AccessToken;
    std::string Email;  // the account's, when the provider gave it
    std::string Name;
};

class SocialLogin {
  public:
    virtual ~SocialLogin() = default;
    // Uses the deployment's provider settings (assets/auth_providers.json) from the first call on.
    static SocialLogin& DefaultInstance();
    // Tests only: the instance DefaultInstance returns from now on (null restores the default).
    static void SetDefaultInstanceForTesting(SocialLogin* instance);

    virtual bool IsInitialized() const { return initialized_; }
    // Takes up a remembered, unexpired access token; `onInit` runs on the frame loop afterwards.
    // `onHideGame(false)` runs while the network's screens (the browser) cover the game, `true` after.
    virtual void Init(std::function<void()> onInit, std::function<void(bool)> onHideGame);
    // Counts this start of the game as an activation (kept in the stored settings).
    virtual void ActivateApp();
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(SocialLoginResult)> done);
    virtual bool IsLoggedIn() const;
    virtual const std::optional<SocialAccessToken>& CurrentAccessToken() const { return token_; }
    virtual void LogOut();

    // The picture address of a user: base + "/{id}/picture?type=large&width=100&height=100".
    std::string PictureUrl(const std::string& userId) const;
    void SetProvider(OidcProviderSettings provider, std::string redirectPath, int timeoutSec,
                     std::map<std::string, std::string> permissionScopes, std::string pictureBase);

  protected:
    std::optional<SocialAccessToken> token_;
    bool initialized_ = false;

    // Shapes the first request to the provider (the development provider's server may need starting).
    std::function<void(HttpRequest&)> prepareFirstRequest;

  private:
    void Remember() const;
    OidcProviderSettings provider_;
    std::string redirectPath_ = "/oauth2/callback";
    int timeoutSec_ = 180;
    std::map<std::string, std::string> permissionScopes_;
    std::string pictureBase_;
    std::function<void(bool)> onHideGame_;
};

}  // namespace platform::oauth
