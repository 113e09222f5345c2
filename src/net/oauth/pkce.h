#pragma once
// Proof Key for Code Exchange (RFC 7636, method S256) and the random `state` and `nonce` values of an
// authorization request, from libsodium's random bytes and SHA-256.
#include <optional>
#include <string>
#include <string_view>

#include "net/wire/base64url.h"

namespace platform::oauth {

using net::Base64UrlDecode;
using net::Base64UrlEncode;

// `bytes` random bytes as base64url text: 32 give 43 characters.
std::string RandomToken(std::size_t bytes = 32);

// BASE64URL(SHA256(verifier)).
std::string PkceChallengeS256(std::string_view verifier);

struct Pkce {
    std::string verifier;   // 43 characters of the unreserved set
    std::string challenge;  // its S256 challenge
    static Pkce Make();
};

}  // namespace platform::oauth
