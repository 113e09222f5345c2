#pragma once
// What an identity provider's check of a token tells the account service, and how the checks reach
// the providers (one blocking HTTP request; the account workers run it, never the rooms' thread).
#include <cstdint>
#include <functional>
#include <string>

#include "net/wire/http_request.h"

namespace server::accounts {

struct ProviderIdentity {
    std::string subject;  // the provider's stable user id
    std::string email;
    bool emailVerified = false;
    std::string name;
    std::string picture;
};

enum class CheckStatus {
    Verified,
    Invalid,      // the token does not verify: 401
    Unreachable,  // the provider could not be asked: 502
};

struct ProviderCheck {
    CheckStatus status = CheckStatus::Invalid;
    ProviderIdentity identity;
    std::string reason;  // why it failed, for the server's log (never holds the token)
};

using HttpFetch = std::function<platform::HttpResponse(const platform::HttpRequest&)>;
// Seconds since the epoch.
using Clock = std::function<std::int64_t()>;

// A GET of an absolute http(s) address through `fetch`; status 0 with `error` set when the address is
// unusable. `bearer` is sent as the Authorization header when set.
platform::HttpResponse FetchUrl(const HttpFetch& fetch, const std::string& url,
                                const std::string& bearer = {});

}  // namespace server::accounts
