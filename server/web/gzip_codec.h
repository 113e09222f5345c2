#pragma once
// gzip (RFC 1952) through zlib, for the web build's compressed answers.
#include <optional>
#include <string>
#include <string_view>

namespace server::web {

// At zlib's default level: level 9 takes three times as long (1.5 s for 10 MB of code) for half a
// per cent less.
std::string GzipBytes(std::string_view bytes);

// The bytes a gzip stream holds; nullopt when it is not one, is cut short, or would exceed `maxBytes`.
std::optional<std::string> GunzipBytes(std::string_view gzip, std::size_t maxBytes);

}  // namespace server::web
