#pragma once
// The server's TLS settings: a PEM certificate chain and its private key, TLS 1.2 or newer.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace server {

// Null with a one-line reason when a file cannot be read, is not PEM, or the key does not belong to the
// certificate.
std::unique_ptr<boost::asio::ssl::context> LoadServerTls(const std::string& certFile,
                                                         const std::string& keyFile, std::string& error);

}  // namespace server
