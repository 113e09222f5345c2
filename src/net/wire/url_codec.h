#pragma once
// Web addresses as OAuth 2.0 speaks them, for the game's sign-in client and the server's providers alike:
// splitting an http(s) address, percent-encoding of query and form values, reading queries and forms.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

struct Url {
    std::string scheme;  // "http" or "https"
    std::string host;    // without brackets for an IPv6 literal
    int port = 0;
    std::string target;  // path and query, at least "/"
    std::string path;
    std::string query;  // without the '?'
};

// Null for anything but an absolute http or https address with a host (fragments are dropped).
std::optional<Url> ParseUrl(const std::string& address);

// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string UrlEncode(std::string_view text);
// Undoes percent-encoding; '+' reads as a space (form and query values). Null for a broken escape.
std::optional<std::string> UrlDecode(std::string_view text);

using Params = std::vector<std::pair<std::string, std::string>>;
// "a=1&b=2" from the pairs, each name and value encoded.
std::string EncodeParams(const Params& params);
// The query's values by name; a name given twice keeps its first value. Broken escapes are dropped.
std::map<std::string, std::string> ParseQuery(std::string_view query);
// The same strictly, for what a provider must refuse: a name given twice or a broken escape makes the
// whole query or form body nullopt (OAuth refuses repeated parameters).
std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text);

// `base` with the pairs appended as its query ('?' or '&' as needed).
std::string AppendQuery(const std::string& base, const Params& params);

}  // namespace platform::net
