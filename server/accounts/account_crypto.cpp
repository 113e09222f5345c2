/*
 * Wraps libsodium for two kinds of secret: passwords become salted Argon2id strings, slow to
 * compute on purpose, while random tokens get a plain SHA-256 digest that is the same each time
 * and can serve as a look-up key. InitCrypto has to succeed before the other functions are used.
 */
#include "accounts/account_crypto.h"

#include <sodium.h>

#include <vector>

namespace server::accounts {

bool InitCrypto() { return sodium_init() >= 0; }

std::string HashPassword(const std::string& password, const HashCost& cost) {
    std::string out(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.opsLimit, cost.memLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    // The library ends the hash with a zero byte inside a fixed-size buffer; the string is cut
    // there.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string RandomToken(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string out(sodium_base64_encoded_len(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(raw.data(), raw.size());
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::string TokenDigest(const std::string& token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    // Drops the closing zero that sodium_bin2hex writes: 32 digest bytes need 65 characters of
    // buffer and leave 64.
    hex.pop_back();
    return hex;
}

}  // namespace server::accounts
