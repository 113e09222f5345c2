/*
 * Refuses blanks, control characters, non-ASCII bytes and '#' before the shared parser sees the
 * address.
 */
#include "accounts/http_url.h"

namespace server::accounts {

std::optional<HttpUrl> ParseHttpUrl(const std::string& url) {
    for (const unsigned char c : url) {
        if (c <= ' ' || c >= 0x7f || c == '#') return std::nullopt;
    }
    return platform::net::ParseUrl(url);
}

}  // namespace server::accounts
