#pragma once
// Addresses and form fields as the server reads them from providers and clients: the shared codec, with
// a stricter reading of whole addresses.
#include <optional>
#include <string>

#include "net/wire/url_codec.h"

namespace server::accounts {

using HttpUrl = platform::net::Url;
using platform::net::ParseForm;
using platform::net::UrlDecode;
using platform::net::UrlEncode;

// nullopt for anything but an absolute http(s) URL without user info, fragment, blank or control
// character: an address a provider names is used as it stands, never repaired.
std::optional<HttpUrl> ParseHttpUrl(const std::string& url);

}  // namespace server::accounts
