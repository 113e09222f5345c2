#pragma once
// Checks an access token (the Facebook-style path) by asking the provider who it belongs to: a GET of
// its user-info address with the token as bearer. Only the provider's answer is trusted, never the client.
#include <optional>
#include <string>

#include "accounts/provider_check.h"

namespace server::accounts {

// Facebook's check that a token was issued to our app and not to another one (`debug_token`): without
// it, any app that got a user's token could sign in as that user here.
struct AppTokenCheck {
    std::string url;       // e.g. https://graph.facebook.com/debug_token
    std::string appId;     // the token's app_id must be this
    std::string appToken;  // the app's own access token ("APP_ID|APP_SECRET"), a secret of the deployment
};

class UserinfoChecker {
  public:
    UserinfoChecker(std::string userinfoUrl, HttpFetch fetch, std::optional<AppTokenCheck> appCheck = {});

    ProviderCheck Check(const std::string& accessToken);
    const std::string& url() const { return url_; }

  private:
    // Verified, or why not; the user id the provider gave for the token in `userId`.
    ProviderCheck CheckApp(const std::string& accessToken, std::string& userId);

    std::string url_;
    HttpFetch fetch_;
    std::optional<AppTokenCheck> appCheck_;
};

}  // namespace server::accounts
