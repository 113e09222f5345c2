#pragma once
// Password hashing and token material for the account service (libsodium).
#include <cstdint>
#include <string>

namespace server::accounts {

// Argon2id cost. The defaults are libsodium's "interactive" level (2 passes over 64 MiB); tests may lower
// them to the library's minimum to stay fast.
struct HashCost {
    unsigned long long opsLimit = 2;
    std::size_t memLimitBytes = 64u * 1024u * 1024u;
};

// Initialises libsodium once; false when the library cannot start (no entropy source).
bool InitCrypto();

// The self-describing Argon2id string ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"); empty on failure
// (out of memory).
std::string HashPassword(const std::string& password, const HashCost& cost);
// True when the password matches the stored hash. Runs the full hash either way.
bool VerifyPassword(const std::string& hash, const std::string& password);

// `bytes` random bytes as unpadded base64url text (32 bytes: 43 characters).
std::string RandomToken(std::size_t bytes = 32);
// The stored form of a token: its SHA-256 as lowercase hex. Tokens are never stored as issued.
std::string TokenDigest(const std::string& token);

}  // namespace server::accounts
