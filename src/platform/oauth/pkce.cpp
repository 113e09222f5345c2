/*
 * Makes the verifier and challenge pair for OAuth's PKCE, on top of unpadded URL-safe Base64.
 * Random bytes are encoded into the verifier, and the SHA-256 digest of that text is encoded the
 * same way into the challenge.
 */
#include "platform/oauth/pkce.h"

#include <sodium.h>

#include <vector>

namespace platform::oauth {

namespace {

void EnsureSodium() {
    // Safe to call more than once and from several threads.
    if (sodium_init() < 0) std::abort();
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    // The length from libsodium counts the terminating NUL: 32 bytes need 44, and this trims the
    // string to 43 characters.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::vector<unsigned char> out(text.size() * 3 / 4 + 3);
    std::size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at a foreign character without failing, so only
    // comparing end with the text's end rejects trailing junk.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), len);
}

std::string RandomToken(std::size_t bytes) {
    EnsureSodium();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string out = Base64UrlEncode(raw);
    // Wipes the raw bytes; the encoded copy is the caller's to protect.
    sodium_memzero(raw.data(), raw.size());
    return out;
}

std::string PkceChallengeS256(std::string_view verifier) {
    EnsureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

Pkce Pkce::Make() {
    Pkce p;
    p.verifier = RandomToken(32);
    // Hashes the verifier's 43 characters, not the 32 bytes behind them.
    p.challenge = PkceChallengeS256(p.verifier);
    return p;
}

}  // namespace platform::oauth
