#pragma once
// What an account's profile may hold: names other players see and picture addresses their games fetch.
#include <string>

namespace server::accounts {

constexpr std::size_t kMaxDisplayNameCodePoints = 32;
constexpr std::size_t kMaxPhotoUrlBytes = 2048;

// Valid UTF-8 of 1 to 32 code points, not all blank, without control characters (C0, DEL, C1) and
// without the marks that reorder text (bidi embeddings, overrides, isolates and direction marks).
bool ValidDisplayName(const std::string& name);
// Empty (no picture), an https: address with a host, or an address under `ownPrefix` (the development
// provider's pictures; empty: none); at most 2048 bytes, no blanks or control characters.
bool ValidPhotoUrl(const std::string& url, const std::string& ownPrefix);

}  // namespace server::accounts
