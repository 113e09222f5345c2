#pragma once
// Addresses and form fields as OAuth 2.0 speaks them: absolute http(s) URLs, percent-encoding and
// application/x-www-form-urlencoded pairs.
#include <map>
#include <optional>
#include <string>

namespace server::accounts {

struct HttpUrl {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6
    int port = 0;        // the scheme's default when the URL names none
    std::string target;  // path and query, at least "/"
};

// nullopt for anything but an absolute http(s) URL without user info or fragment.
std::optional<HttpUrl> ParseHttpUrl(const std::string& url);

std::string UrlEncode(const std::string& text);
// Decodes '+' as a blank and %XX; nullopt for a broken escape.
std::optional<std::string> UrlDecode(const std::string& text);
// "a=1&b=2" (a query without its '?', or a form body). A name given twice, or a broken escape, makes
// the whole thing nullopt: OAuth refuses repeated parameters.
std::optional<std::map<std::string, std::string>> ParseForm(const std::string& text);

}  // namespace server::accounts
