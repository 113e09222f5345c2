/*
 * Builds TLS contexts for outgoing connections, ties a single connection to the host it asked for,
 * and puts handshake errors into words. The context comes first; PrepareClientTls must then run on
 * the SSL object before its handshake, because verify_peer alone checks the certificate chain and
 * not the name. DescribeTlsFailure reads the verification result from that same object afterwards.
 */
#include "net/wire/tls_client.h"

#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

namespace platform::net {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> MakeClientTlsContext(const std::string& caFile, std::string& error) {
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_compression);
    boost::system::error_code ec;
    ctx->set_default_verify_paths(ec);  // a system without a CA store can still trust `caFile`
    if (!caFile.empty()) {
        // Overwrites ec, so a failure to load the system store is forgotten here and only an
        // unusable caFile gives null.
        ctx->load_verify_file(caFile, ec);
        if (ec) {
            error = "cannot use the CA file " + caFile + ": " + ec.message();
            return nullptr;
        }
    }
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

bool PrepareClientTls(SSL* ssl, const std::string& host, std::string& error) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    const bool address = !ec;
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const int ok = address ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                           : X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    // SNI carries DNS names only, so an address skips that call and relies on the IP check set
    // above.
    if (ok != 1 || (!address && SSL_set_tlsext_host_name(ssl, host.c_str()) != 1)) {
        error = "cannot check a certificate for " + host;
        return false;
    }
    return true;
}

std::string DescribeTlsFailure(SSL* ssl, const boost::system::error_code& ec) {
    std::string text = "TLS handshake failed: " + ec.message();
    // Stays X509_V_OK without an SSL object or when something other than the certificate failed,
    // and then no verdict is added.
    const long verdict = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verdict != X509_V_OK) text += " (" + std::string(X509_verify_cert_error_string(verdict)) + ")";
    return text;
}

}  // namespace platform::net
