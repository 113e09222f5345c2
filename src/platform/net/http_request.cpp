/*
 * Carries out one blocking HTTP/1.1 exchange: resolve, connect, send, read, then close, each stage
 * starting only if the one before it succeeded. A failure ends the call with text in the result's
 * error field, while an HTTP status such as 404 counts as a completed exchange and sets status
 * instead. Redirects are not followed; the location is handed back to the caller. The connection
 * and its buffers are local, so nothing carries over between calls.
 */
#include "platform/net/http_request.h"

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using boost::asio::ip::tcp;

HttpResponse PerformHttpRequest(const HttpRequest& r) {
    HttpResponse out;
    try {
        boost::asio::io_context io;
        tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(r.timeoutSec));
        beast::error_code ec;
        const auto endpoints = resolver.resolve(r.host, std::to_string(r.port), ec);
        if (ec) {
            out.error = "cannot resolve " + r.host + ": " + ec.message();
            return out;
        }
        stream.connect(endpoints, ec);
        if (ec) {
            out.refused = ec == boost::asio::error::connection_refused;
            out.error = "cannot connect to " + r.host + ":" + std::to_string(r.port) + ": " + ec.message();
            return out;
        }
        http::request<http::string_body> req{http::string_to_verb(r.method), r.target, 11};
        req.set(http::field::host, r.host + ":" + std::to_string(r.port));
        req.set(http::field::user_agent, "bubbles");
        if (!r.bearer.empty()) req.set(http::field::authorization, "Bearer " + r.bearer);
        if (!r.body.empty()) {
            req.set(http::field::content_type, r.contentType);
            req.body() = r.body;
        }
        // Asks the server to close after answering, since the connection is never reused.
        req.keep_alive(false);
        // Derives Content-Length from the body, so it must come after the body is set.
        req.prepare_payload();
        http::write(stream, req, ec);
        if (ec) {
            out.error = "cannot send: " + ec.message();
            return out;
        }
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // Caps the body at 1,048,576 bytes; a larger one fails the read and ends in the "no
        // answer" branch.
        parser.body_limit(1024 * 1024);
        http::read(stream, buffer, parser, ec);
        if (ec) {
            out.error = "no answer: " + ec.message();
            return out;
        }
        auto res = parser.release();
        out.status = static_cast<int>(res.result_int());
        out.body = std::move(res.body());
        const auto retry = res[http::field::retry_after];
        // "120" gives 120, but Retry-After's date form starts with a letter, so atoi gives 0.
        if (!retry.empty()) out.retryAfterSec = std::atoi(std::string(retry).c_str());
        const auto location = res[http::field::location];
        out.location = std::string(location);
        // An error here is ignored because the response has already been copied out.
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    } catch (const std::exception& e) {
        out.status = 0;
        out.error = e.what();
    }
    return out;
}

}  // namespace platform
