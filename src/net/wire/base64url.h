#pragma once
// Base64url without padding (RFC 4648 section 5), as JOSE and PKCE use it.
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

std::string Base64UrlEncode(std::string_view bytes);
// Strict: the URL alphabet, no padding, no blanks, zero left-over bits, so every text has one decoding;
// nullopt for anything else.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace platform::net
