#pragma once
// Plays the browser's part of a desktop sign-in with plain HTTP requests: asks the provider's
// authorization address (the development provider consents at once) and brings its redirect to the
// game's loopback listener, or declines at the provider's place.
#include <string>

#include "net/wire/http_request.h"
#include "net/wire/url_codec.h"

namespace testing_support {

// An https address is asked over TLS, trusting `caFile`.
inline platform::HttpResponse Get(const std::string& address, const std::string& caFile = "") {
    const auto url = platform::net::ParseUrl(address);
    if (!url) return {};
    platform::HttpRequest r;
    r.host = url->host;
    r.port = url->port;
    r.target = url->target;
    r.timeoutSec = 5;
    r.tls = url->scheme == "https";
    r.caFile = caFile;
    return platform::PerformHttpRequest(r);
}

struct BrowserVisit {
    int providerStatus = 0;  // the authorization address's answer (302 when it consents)
    std::string redirect;    // its Location
    int listenerStatus = 0;  // the game's page
    std::string page;
};

// Follows the authorization address and delivers the redirect to the listener.
inline BrowserVisit FollowAuthorization(const std::string& address, const std::string& caFile = "") {
    BrowserVisit v;
    const auto provider = Get(address, caFile);
    v.providerStatus = provider.status;
    v.redirect = provider.location;
    if (provider.status != 302 || provider.location.empty()) return v;
    const auto page = Get(provider.location);
    v.listenerStatus = page.status;
    v.page = page.body;
    return v;
}

// The player says no at the provider: the redirect carries error=access_denied and the request's state.
inline int DeclineAuthorization(const std::string& address) {
    const auto url = platform::net::ParseUrl(address);
    if (!url) return 0;
    auto query = platform::net::ParseQuery(url->query);
    return Get(platform::net::AppendQuery(query["redirect_uri"],
                                          {{"error", "access_denied"}, {"state", query["state"]}}))
        .status;
}

}  // namespace testing_support
