/*
 * Makes random base64url tokens and the SHA-256 challenge of a PKCE verifier with libsodium, which
 * both token and challenge set up before use.
 */
#include "net/oauth/pkce.h"

#include <sodium.h>

namespace platform::oauth {

namespace {

void EnsureSodium() {
    // Safe to call more than once and from several threads.
    if (sodium_init() < 0) std::abort();
}

}  // namespace

std::string RandomToken(std::size_t bytes) {
    EnsureSodium();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string out = Base64UrlEncode(raw);
    sodium_memzero(raw.data(), raw.size());
    return out;
}

std::string PkceChallengeS256(std::string_view verifier) {
    EnsureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    // The hash covers the verifier's text, not the random bytes behind it; its 32 bytes become 43
    // characters.
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

Pkce Pkce::Make() {
    Pkce p;
    p.verifier = RandomToken(32);
    p.challenge = PkceChallengeS256(p.verifier);
    return p;
}

}  // namespace platform::oauth
