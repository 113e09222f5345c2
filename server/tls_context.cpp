/*
 * Builds the server's TLS context from two PEM files and refuses at startup what would fail later
 * with clients. LoadServerTls first checks that both files can be read, then loads the
 * certificate, checks its dates, loads the key and compares the two. The first problem found ends
 * the work with null and a text in error that names the flag and the file.
 */
#include "tls_context.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace server {

namespace ssl = boost::asio::ssl;

namespace {

// Peeking at one byte tells an empty file from an unreadable one: reaching the end sets eofbit
// alone, so the stream still tests true and the text says "empty file".
bool Readable(const std::string& flag, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (in && in.peek() != std::char_traits<char>::eof()) return true;
    error = flag + " " + path + ": " + (in ? std::string("empty file") : std::string(std::strerror(errno)));
    return false;
}

std::string TimeText(const ASN1_TIME* time) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return "?";
    ASN1_TIME_print(bio, time);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO and has no terminating zero, so it is copied by length before
    // BIO_free.
    std::string text(data, static_cast<std::size_t>(n > 0 ? n : 0));
    BIO_free(bio);
    return text;
}

}  // namespace

std::unique_ptr<ssl::context> LoadServerTls(const std::string& certFile, const std::string& keyFile,
                                            std::string& error) {
    if (!Readable("--tls-cert", certFile, error) || !Readable("--tls-key", keyFile, error)) return nullptr;
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_compression |
                     ssl::context::single_dh_use);
    // An encrypted key would otherwise ask for its pass phrase on the terminal.
    ctx->set_password_callback([](std::size_t, ssl::context::password_purpose) { return std::string(); });
    boost::system::error_code ec;
    // The error_code overloads report a bad file as a value, where the others would throw.
    ctx->use_certificate_chain_file(certFile, ec);
    if (ec) {
        error = "--tls-cert " + certFile + ": not a usable PEM certificate (" + ec.message() + ")";
        return nullptr;
    }
    // Clients would refuse it on every connection; better not to start than to look up and not work.
    if (const X509* leaf = SSL_CTX_get0_certificate(ctx->native_handle())) {
        // A negative result means the given time lies in the past, a positive one that it is still
        // to come.
        if (X509_cmp_current_time(X509_get0_notAfter(leaf)) < 0) {
            error = "--tls-cert " + certFile + ": the certificate expired on " +
                    TimeText(X509_get0_notAfter(leaf));
            return nullptr;
        }
        if (X509_cmp_current_time(X509_get0_notBefore(leaf)) > 0) {
            error = "--tls-cert " + certFile + ": the certificate is not valid before " +
                    TimeText(X509_get0_notBefore(leaf));
            return nullptr;
        }
    }
    ctx->use_private_key_file(keyFile, ssl::context::pem, ec);
    if (ec) {
        error = "--tls-key " + keyFile + ": not a usable PEM private key for the certificate (" +
                ec.message() + ")";
        return nullptr;
    }
    // Needs both parts loaded; it catches a well-formed key that belongs to another certificate.
    if (SSL_CTX_check_private_key(ctx->native_handle()) != 1) {
        error = "--tls-key " + keyFile + ": does not match the certificate in " + certFile;
        return nullptr;
    }
    return ctx;
}

}  // namespace server
