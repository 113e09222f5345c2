/*
 * Performs one blocking HTTP exchange by running asynchronous Beast steps one at a time on a
 * private io_context. The path is resolve, connect, an optional TLS handshake, then Exchange,
 * which is shared by plain and encrypted streams. Failures end up in the response's error text,
 * exceptions included, so the caller reads the outcome from the returned value.
 */
#include "net/wire/http_request.h"

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstdlib>

#include "net/wire/tls_client.h"

namespace platform {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using boost::asio::ip::tcp;

namespace {

// Runs one asynchronous step to its end: the stream's deadline only bounds asynchronous operations.
template <class Start>
beast::error_code Await(boost::asio::io_context& io, Start start) {
    // Capturing this local by reference works because run() returns only after the handler has
    // finished.
    beast::error_code result;
    start([&result](beast::error_code ec, auto&&...) { result = ec; });
    // A context that ran out of work stays stopped; without restart() the next run() would return
    // at once and the step would look successful.
    io.restart();
    io.run();
    return result;
}

template <class Stream>
void Exchange(boost::asio::io_context& io, Stream& stream, const HttpRequest& r, HttpResponse& out) {
    http::request<http::string_body> req{http::string_to_verb(r.method), r.target, 11};
    req.set(http::field::host, r.host + ":" + std::to_string(r.port));
    req.set(http::field::user_agent, "bubbles");
    if (!r.bearer.empty()) req.set(http::field::authorization, "Bearer " + r.bearer);
    if (!r.body.empty()) {
        req.set(http::field::content_type, r.contentType);
        req.body() = r.body;
    }
    req.keep_alive(false);
    // Sets the length header from the body, so it must come after the body is assigned.
    req.prepare_payload();
    // A server may answer before it has read everything (413) and stop reading: its answer still counts.
    const auto sent = Await(io, [&](auto done) { http::async_write(stream, req, done); });
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer body over 1 MiB makes the read fail and is reported as an error.
    parser.body_limit(1024 * 1024);
    if (auto ec = Await(io, [&](auto done) { http::async_read(stream, buffer, parser, done); })) {
        // When both steps failed, the send error is reported, as it came first.
        out.error = sent ? "cannot send: " + sent.message() : "no answer: " + ec.message();
        return;
    }
    auto res = parser.release();
    out.status = static_cast<int>(res.result_int());
    out.body = std::move(res.body());
    const auto retry = res[http::field::retry_after];
    // Retry-After may also hold a date; that starts with a letter, so atoi yields 0.
    if (!retry.empty()) out.retryAfterSec = std::atoi(std::string(retry).c_str());
    const auto location = res[http::field::location];
    out.location = std::string(location);
}

}  // namespace

HttpResponse PerformHttpRequest(const HttpRequest& r) {
    HttpResponse out;
    try {
        boost::asio::io_context io;
        tcp::resolver resolver(io);
        beast::error_code ec;
        const auto endpoints = resolver.resolve(r.host, std::to_string(r.port), ec);
        if (ec) {
            out.error = "cannot resolve " + r.host + ": " + ec.message();
            return out;
        }
        std::shared_ptr<boost::asio::ssl::context> tls;
        if (r.tls) {
            tls = net::MakeClientTlsContext(r.caFile, out.error);
            if (!tls) return out;
        }
        beast::tcp_stream plain(io);
        // Set once and not renewed between steps: with 10 seconds, a connect that takes 4 leaves 6
        // for everything after it.
        plain.expires_after(std::chrono::seconds(r.timeoutSec));
        ec = Await(io, [&](auto done) { plain.async_connect(endpoints, done); });
        if (ec) {
            // Kept apart from other failures so that a caller can tell that nothing is listening.
            out.refused = ec == boost::asio::error::connection_refused;
            out.error = "cannot connect to " + r.host + ":" + std::to_string(r.port) + ": " + ec.message();
            return out;
        }
        if (!tls) {
            Exchange(io, plain, r, out);
            // The answer is already in `out`, so a shutdown error is dropped.
            plain.socket().shutdown(tcp::socket::shutdown_both, ec);
            return out;
        }
        // Takes over the connected socket; `plain` must not be used from here on.
        beast::ssl_stream<beast::tcp_stream> stream(std::move(plain), *tls);
        // Has to precede the handshake, which runs on this same native handle.
        if (!net::PrepareClientTls(stream.native_handle(), r.host, out.error)) return out;
        ec = Await(io,
                   [&](auto done) { stream.async_handshake(boost::asio::ssl::stream_base::client, done); });
        if (ec) {
            out.error = "https://" + r.host + ":" + std::to_string(r.port) + ": " +
                        net::DescribeTlsFailure(stream.native_handle(), ec);
            return out;
        }
        Exchange(io, stream, r, out);
        beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ec);
    } catch (const std::exception& e) {
        // Status 0 means no answer, so a status stored before the exception is cleared.
        out.status = 0;
        out.error = e.what();
    }
    return out;
}

}  // namespace platform
