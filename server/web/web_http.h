#pragma once
// The web build behind bubbles-server's HTTP connections: what a Beast request asks, and the Beast
// response for an answer.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/beast/http.hpp>

#include "web/shared_bytes_body.h"
#include "web/web_site.h"

namespace server::web {

WebRequest ToWebRequest(const boost::beast::http::request<boost::beast::http::string_body>& request);

// Ready to send: length, keep-alive and every header set.
WebResponse ToWebResponse(WebAnswer answer, unsigned version, bool keepAlive);

}  // namespace server::web
