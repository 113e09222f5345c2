#pragma once
// What the account service takes from an HTTP request as the connection parsed it, so that the
// connection and the fuzz target of the request head share one reading.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/beast/http.hpp>
#include <optional>

#include "accounts/account_service.h"

namespace server::accounts {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

// The account request of a request under /v1/; nullopt for any other target.
std::optional<AccountRequest> ToAccountRequest(const HttpRequest& request);

}  // namespace server::accounts
