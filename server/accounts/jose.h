#pragma once
// The pieces of JOSE that OpenID Connect needs: base64url, SHA-256 and RS256 signatures over RSA keys
// given as JWKs (OpenSSL libcrypto, EVP API).
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "net/wire/base64url.h"

struct evp_pkey_st;

namespace server::accounts {

using platform::net::Base64UrlDecode;
using platform::net::Base64UrlEncode;
// The raw 32-byte digest.
std::string Sha256(std::string_view bytes);

// A string member of a provider's JSON object, or empty when it is absent or of another type: their
// documents are outside input, and nlohmann's value() throws on a type it did not expect.
std::string StringMember(const nlohmann::json& object, const char* name);

class RsaKey {
  public:
    // A fresh key pair; nullopt when OpenSSL fails.
    static std::optional<RsaKey> Generate(int bits);
    // A public key from a JWK's `n` and `e`; nullopt when they are no valid RSA key.
    static std::optional<RsaKey> FromJwk(const nlohmann::json& jwk);

    // The public half as a JWK for RS256 signatures.
    nlohmann::json PublicJwk(const std::string& kid) const;
    // The public half as PEM (SubjectPublicKeyInfo).
    std::string PublicPem() const;
    int Bits() const;
    // RSASSA-PKCS1-v1_5 with SHA-256; empty when this is a public key only or OpenSSL fails.
    std::string SignRs256(std::string_view data) const;
    bool VerifyRs256(std::string_view data, std::string_view signature) const;

  private:
    explicit RsaKey(evp_pkey_st* key);  // takes ownership
    std::shared_ptr<evp_pkey_st> key_;
};

// A JWS in compact form, split and decoded; nullopt unless it has three base64url parts of which the
// first two are JSON objects.
struct CompactJws {
    nlohmann::json header;
    nlohmann::json claims;
    std::string signingInput;  // the first two parts with their dot, as signed
    std::string signature;     // decoded
};
std::optional<CompactJws> ParseCompactJws(const std::string& token);

}  // namespace server::accounts
