#pragma once
// The development provider behind bubbles-server's HTTP connections: one Beast request in, one
// response out. Answered on the connection's own thread: the account workers may be waiting on these
// very requests (a sign-in checking a token at the provider), so they must never queue behind them.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/beast/http.hpp>

#include "devidp/dev_identity_provider.h"

namespace server::devidp {

boost::beast::http::response<boost::beast::http::string_body> AnswerDevIdp(
    DevIdentityProvider& provider,
    const boost::beast::http::request<boost::beast::http::string_body>& request);

}  // namespace server::devidp
