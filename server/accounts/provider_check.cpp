#include "accounts/provider_check.h"

#include "accounts/http_url.h"

namespace server::accounts {

namespace {

constexpr int kProviderTimeoutSec = 5;

}  // namespace

platform::HttpResponse FetchUrl(const HttpFetch& fetch, const std::string& url, const std::string& bearer) {
    const auto parsed = ParseHttpUrl(url);
    platform::HttpResponse failed;
    if (!parsed) {
        failed.error = "not an http(s) address";
        return failed;
    }
    platform::HttpRequest r;
    // https: the provider's certificate must name its host and be trusted (system CA store).
    r.tls = parsed->scheme == "https";
    r.method = "GET";
    r.host = parsed->host;
    r.port = parsed->port;
    r.target = parsed->target;
    r.bearer = bearer;
    r.timeoutSec = kProviderTimeoutSec;
    return fetch(r);
}

}  // namespace server::accounts
