/*
 * Turns two PEM paths into a ready server-side TLS context, or into null and one line of text.
 * Both files are opened and peeked first, so a missing or empty one is reported under its own flag
 * before OpenSSL parses anything. Certificate, key and the match of the two follow in that order,
 * and the first failure ends the load and frees the half-built context.
 */
#include "tls_context.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace server {

namespace ssl = boost::asio::ssl;

namespace {

bool Readable(const std::string& flag, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // Peeking forces a real read. On an empty file it sets only the end-of-file bit, so the stream
    // still tests true below and the text becomes "empty file"; a failed open tests false and
    // takes its reason from errno.
    if (in && in.peek() != std::char_traits<char>::eof()) return true;
    error = flag + " " + path + ": " + (in ? std::string("empty file") : std::string(std::strerror(errno)));
    return false;
}

}  // namespace

std::unique_ptr<ssl::context> LoadServerTls(const std::string& certFile, const std::string& keyFile,
                                            std::string& error) {
    if (!Readable("--tls-cert", certFile, error) || !Readable("--tls-key", keyFile, error)) return nullptr;
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    // The tls_server method negotiates a range of versions, so the floor is set separately on the
    // native handle.
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_compression |
                     ssl::context::single_dh_use);
    // An encrypted key would otherwise ask for its pass phrase on the terminal.
    ctx->set_password_callback([](std::size_t, ssl::context::password_purpose) { return std::string(); });
    boost::system::error_code ec;
    ctx->use_certificate_chain_file(certFile, ec);
    if (ec) {
        error = "--tls-cert " + certFile + ": not a usable PEM certificate (" + ec.message() + ")";
        return nullptr;
    }
    ctx->use_private_key_file(keyFile, ssl::context::pem, ec);
    if (ec) {
        error = "--tls-key " + keyFile + ": not a usable PEM private key for the certificate (" +
                ec.message() + ")";
        return nullptr;
    }
    // Needs both the certificate and the key in the context, so it comes last; 1 is the success
    // value.
    if (SSL_CTX_check_private_key(ctx->native_handle()) != 1) {
        error = "--tls-key " + keyFile + ": does not match the certificate in " + certFile;
        return nullptr;
    }
    return ctx;
}

}  // namespace server
