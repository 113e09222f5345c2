#pragma once
// Checks an access token (the Facebook-style path) by asking the provider who it belongs to: a GET of
// its user-info address with the token as bearer. Only the provider's answer is trusted, never the client.
#include <string>

#include "accounts/provider_check.h"

namespace server::accounts {

class UserinfoChecker {
  public:
    UserinfoChecker(std::string userinfoUrl, HttpFetch fetch);

    ProviderCheck Check(const std::string& accessToken);
    const std::string& url() const { return url_; }

  private:
    std::string url_;
    HttpFetch fetch_;
};

}  // namespace server::accounts
