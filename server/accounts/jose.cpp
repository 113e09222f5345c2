/*
 * Wraps OpenSSL for RS256 signatures and converts RSA keys to and from their JSON form.
 * ParseCompactJws only splits and decodes a token; its claims prove nothing until VerifyRs256
 * accepts signingInput and signature with a key, for instance one from FromJwk. On the issuing
 * side, a key from Generate signs through SignRs256, and PublicJwk or PublicPem gives out its
 * public half.
 */
#include "accounts/jose.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <array>
#include <vector>

namespace server::accounts {

using nlohmann::json;

namespace {

// RFC 7518: RS256 keys are 2048 bits or more.
constexpr int kMinRsaBits = 2048;

// Gives one number of the key as big-endian bytes without leading zeros, the form PublicJwk
// encodes: an exponent of 65537 becomes the three bytes 01 00 01. OpenSSL allocates bn because it
// is null on entry, so it has to be freed here. The result is empty when the key does not have
// that number.
std::string BigNumBytes(const EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
    std::string out(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

}  // namespace

// Returns the 32 raw digest bytes, not hex, so the string may contain zero bytes.
std::string Sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest.data()), len);
}

// Takes ownership of the key: the deleter frees it, so Generate and FromJwk must not do so after
// wrapping it.
RsaKey::RsaKey(evp_pkey_st* key) : key_(key, [](EVP_PKEY* k) { EVP_PKEY_free(k); }) {}

std::optional<RsaKey> RsaKey::Generate(int bits) {
    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!key) return std::nullopt;
    return RsaKey(key);
}

// A missing member, one of another type and an object that is no object all read as an empty
// string, so callers cannot tell these from a member that is really empty.
std::string StringMember(const json& object, const char* name) {
    if (!object.is_object()) return {};
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<RsaKey> RsaKey::FromJwk(const json& jwk) {
    // Anything but a JSON object yields an empty kty and leaves here, so the lookups below run on
    // an object only.
    if (StringMember(jwk, "kty") != "RSA") return std::nullopt;
    const auto n = jwk.find("n");
    const auto e = jwk.find("e");
    if (n == jwk.end() || e == jwk.end() || !n->is_string() || !e->is_string()) return std::nullopt;
    const auto nBytes = Base64UrlDecode(n->get<std::string>());
    const auto eBytes = Base64UrlDecode(e->get<std::string>());
    if (!nBytes || !eBytes || nBytes->empty() || eBytes->empty()) return std::nullopt;

    BIGNUM* bnN = BN_bin2bn(reinterpret_cast<const unsigned char*>(nBytes->data()),
                            static_cast<int>(nBytes->size()), nullptr);
    BIGNUM* bnE = BN_bin2bn(reinterpret_cast<const unsigned char*>(eBytes->data()),
                            static_cast<int>(eBytes->size()), nullptr);
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = nullptr;
    EVP_PKEY* key = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, which the free
    // functions below accept, so one cleanup serves every outcome. The builder keeps only pointers
    // to bnN and bnE until OSSL_PARAM_BLD_to_param copies them, so they must not be freed earlier.
    if (bnN && bnE && bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, bnN) == 1 &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, bnE) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(bld)) != nullptr &&
        (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) != nullptr &&
        EVP_PKEY_fromdata_init(ctx) == 1) {
        if (EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) key = nullptr;
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    BN_free(bnN);
    BN_free(bnE);
    if (!key) return std::nullopt;
    // Wrapping the key before the size check means a short one, say 1024 bits, is freed on the way
    // out.
    RsaKey result(key);
    if (result.Bits() < kMinRsaBits) return std::nullopt;
    return result;
}

int RsaKey::Bits() const { return EVP_PKEY_get_bits(key_.get()); }

json RsaKey::PublicJwk(const std::string& kid) const {
    return {{"kty", "RSA"},
            {"use", "sig"},
            {"alg", "RS256"},
            {"kid", kid},
            {"n", Base64UrlEncode(BigNumBytes(key_.get(), OSSL_PKEY_PARAM_RSA_N))},
            {"e", Base64UrlEncode(BigNumBytes(key_.get(), OSSL_PKEY_PARAM_RSA_E))}};
}

std::string RsaKey::PublicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return {};
    std::string out;
    if (PEM_write_bio_PUBKEY(bio, key_.get()) == 1) {
        char* data = nullptr;
        // data points into the BIO's own buffer, so the text must be copied before BIO_free.
        const long len = BIO_get_mem_data(bio, &data);
        if (len > 0) out.assign(data, static_cast<std::size_t>(len));
    }
    BIO_free(bio);
    return out;
}

// Signs in two calls: the first, with a null buffer, only asks for the size, 256 bytes for a
// 2048-bit key; the second writes the signature and its actual length. An empty string means
// failure.
std::string RsaKey::SignRs256(std::string_view data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string signature;
    std::size_t len = 0;
    if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1) {
        signature.resize(len);
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &len,
                           reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
            signature.resize(len);
        } else {
            signature.clear();
        }
    }
    EVP_MD_CTX_free(ctx);
    return signature;
}

bool RsaKey::VerifyRs256(std::string_view data, std::string_view signature) const {
    if (EVP_PKEY_is_a(key_.get(), "RSA") != 1) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    // EVP_DigestVerify may return zero or a negative number on failure, so only exactly 1 counts
    // as a match. pctx belongs to ctx and is not freed separately.
    const bool ok =
        ctx && EVP_DigestVerifyInit(ctx, &pctx, EVP_sha256(), nullptr, key_.get()) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

std::optional<CompactJws> ParseCompactJws(const std::string& token) {
    const auto first = token.find('.');
    if (first == std::string::npos) return std::nullopt;
    const auto second = token.find('.', first + 1);
    // Exactly two dots are required: "a.b" and "a.b.c.d" are refused, while "a.b.c" gives first 1
    // and second 3.
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return std::nullopt;
    const auto header = Base64UrlDecode(std::string_view(token).substr(0, first));
    const auto claims = Base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
    const auto signature = Base64UrlDecode(std::string_view(token).substr(second + 1));
    if (!header || !claims || !signature) return std::nullopt;
    CompactJws jws;
    jws.header = json::parse(*header, nullptr, false);
    jws.claims = json::parse(*claims, nullptr, false);
    if (jws.header.is_discarded() || !jws.header.is_object() || jws.claims.is_discarded() ||
        !jws.claims.is_object()) {
        return std::nullopt;
    }
    // The signature covers the encoded text as received, "a.b" of "a.b.c"; serializing the parsed
    // JSON again could change bytes and break verification.
    jws.signingInput = token.substr(0, second);
    jws.signature = *signature;
    return jws;
}

}  // namespace server::accounts
