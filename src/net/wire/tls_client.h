#pragma once
// TLS for the game's connections to our services (and the server's to identity providers): the
// certificate is checked against the system's CA store, plus an optional CA file of the deployment's (a
// self-signed server, a test), and must name the host asked for; TLS 1.2 or newer.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio/ssl.hpp>
#include <boost/system/error_code.hpp>
#include <memory>
#include <string>

namespace platform::net {

// A client context that verifies the peer; null with a one-line reason when `caFile` cannot be used.
std::shared_ptr<boost::asio::ssl::context> MakeClientTlsContext(const std::string& caFile,
                                                                std::string& error);

// Before the handshake: the host name (SNI, not for an address) and the name or address the certificate
// must carry. False with a reason when OpenSSL refuses them.
bool PrepareClientTls(SSL* ssl, const std::string& host, std::string& error);

// A failed handshake in words, with the certificate check's verdict when that was the cause.
std::string DescribeTlsFailure(SSL* ssl, const boost::system::error_code& ec);

}  // namespace platform::net
