/*
 * Receives the browser's redirect on a local port and returns the provider's answer from it. Open
 * binds the port and must succeed before RedirectUri or Wait are of use. Wait then runs the
 * io_context on the calling thread, where chained handlers accept a connection, read one request,
 * write a page and close. A request that carries the expected state and a code or an error is
 * stored in `found` and stops the context; otherwise the deadline or Cancel ends the wait.
 */
#include "net/oauth/loopback_redirect_listener.h"

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>

#include "net/wire/url_codec.h"

namespace platform::oauth {

using net::ParseQuery;

namespace beast = boost::beast;
namespace http = boost::beast::http;
using boost::asio::ip::tcp;

namespace {

constexpr const char* kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bubbles</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%\">"
    "<h1>Bubbles</h1><p>You are signed in. You can close this window and return to the game.</p>"
    "</body></html>";
constexpr const char* kErrorPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bubbles</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%\">"
    "<h1>Bubbles</h1><p>The sign-in was not completed. You can close this window and return to the game.</p>"
    "</body></html>";
constexpr const char* kRefusedPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bubbles</title></head>"
    "<body><p>This sign-in answer does not belong to a sign-in of this game.</p></body></html>";

// A browser may open a few requests (the page, its icon); each gets a short time to speak.
constexpr std::chrono::seconds kRequestReadTimeout{5};

}  // namespace

struct LoopbackRedirectListener::Impl {
    // Declared before the acceptor, which is built on it and must be destroyed first.
    boost::asio::io_context io;
    tcp::acceptor acceptor{io};
    // Atomic because Cancel sets it from another thread while Wait runs.
    std::atomic<bool> cancelled{false};
};

LoopbackRedirectListener::LoopbackRedirectListener() : impl_(std::make_unique<Impl>()) {}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::Open(const std::string& path, std::string& error) {
    // Stored with a leading slash, so "callback" becomes "/callback" and can be compared directly
    // with the path of a request.
    path_ = path.empty() || path.front() != '/' ? "/" + path : path;
    boost::system::error_code ec;
    // Port 0 lets the system choose a free port; the real number is read back after listening has
    // begun.
    const tcp::endpoint at(boost::asio::ip::make_address_v4("127.0.0.1"), 0);
    impl_->acceptor.open(at.protocol(), ec);
    if (!ec) impl_->acceptor.bind(at, ec);
    if (!ec) impl_->acceptor.listen(8, ec);
    if (ec) {
        error = "cannot listen on 127.0.0.1: " + ec.message();
        return false;
    }
    // Set only on success: a `port_` of 0 is how RedirectUri and Wait recognise a listener that is
    // not open.
    port_ = impl_->acceptor.local_endpoint().port();
    return true;
}

std::string LoopbackRedirectListener::RedirectUri() const {
    if (port_ == 0) return {};
    return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackRedirectListener::Cancel() {
    // The flag goes first, so that Wait finds it set once the stop has woken it. A Cancel ahead of
    // Wait also counts, as the stopped context makes the run return at once.
    impl_->cancelled = true;
    impl_->io.stop();
}

RedirectResult LoopbackRedirectListener::Wait(const std::string& expectedState,
                                              std::chrono::milliseconds timeout) {
    RedirectResult result;
    if (port_ == 0) {
        result.error = "the listener is not open";
        return result;
    }
    std::optional<RedirectResult> found;
    // Every connection is served on its own, so a browser's idle spare connection holds up nobody.
    std::function<void()> acceptNext;
    acceptNext = [&] {
        auto socket = std::make_shared<tcp::socket>(impl_->io);
        impl_->acceptor.async_accept(*socket, [&, socket](boost::system::error_code ec) {
            // Closing the acceptor at the end of Wait lands here and breaks the chain of accepts.
            if (ec) return;
            // The next accept is queued before this connection is read, so a silent browser
            // connection does not block the one with the answer.
            acceptNext();
            // Stream, buffer and request are shared pointers held by the handler, because the
            // asynchronous read only refers to them and this function returns before it finishes.
            auto stream = std::make_shared<beast::tcp_stream>(std::move(*socket));
            auto buffer = std::make_shared<beast::flat_buffer>();
            auto request = std::make_shared<http::request<http::string_body>>();
            stream->expires_after(kRequestReadTimeout);
            http::async_read(
                *stream, *buffer, *request, [&, stream, buffer, request](beast::error_code rec, std::size_t) {
                    if (rec || found) return;
                    http::status status = http::status::ok;
                    const char* page = kDonePage;
                    std::optional<RedirectResult> answer;
                    const std::string target(request->target());
                    // "/callback?code=a&state=b" splits at 9 into the path "/callback" and the
                    // query "code=a&state=b". Without a question mark the whole target is the
                    // path.
                    const auto q = target.find('?');
                    const std::string path = target.substr(0, q);
                    auto params = ParseQuery(q == std::string::npos ? std::string() : target.substr(q + 1));
                    // The order of the checks matters: the state is compared before `error` or
                    // `code` is looked at, so a request with another state can neither end the
                    // wait nor report a refusal. The branches that refuse leave `answer` empty.
                    if (request->method() != http::verb::get || path != path_) {
                        status = http::status::not_found;
                        page = kRefusedPage;
                    } else if (params["state"].empty() || params["state"] != expectedState) {
                        status = http::status::bad_request;
                        page = kRefusedPage;
                    } else if (!params["error"].empty()) {
                        answer.emplace();
                        answer->kind = RedirectResult::Kind::Error;
                        answer->error = params["error"];
                        answer->errorDescription = params["error_description"];
                        page = kErrorPage;
                    } else if (!params["code"].empty()) {
                        answer.emplace();
                        answer->kind = RedirectResult::Kind::Code;
                        answer->code = params["code"];
                    } else {
                        // The state fits but there is neither a code nor an error, so the wait
                        // goes on.
                        status = http::status::bad_request;
                        page = kRefusedPage;
                    }
                    // 11 is Beast's notation for HTTP/1.1.
                    auto response = std::make_shared<http::response<http::string_body>>(status, 11);
                    response->set(http::field::content_type, "text/html; charset=utf-8");
                    response->set(http::field::cache_control, "no-store");
                    response->set(http::field::connection, "close");
                    response->body() = page;
                    response->prepare_payload();
                    // The answer is taken over only after the page has been written, since
                    // stopping the context earlier would leave the browser without it. A failed
                    // write still counts, as the code has already arrived.
                    http::async_write(*stream, *response,
                                      [&, stream, response, answer](beast::error_code, std::size_t) {
                                          beast::error_code ignored;
                                          stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                                          // The first answer wins; a later one, such as a reloaded
                                          // page, changes nothing.
                                          if (!answer || found) return;
                                          found = answer;
                                          impl_->io.stop();
                                      });
                });
        });
    };
    acceptNext();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Returns when a handler or Cancel stops the context, or at the deadline. The steady clock
    // keeps changes of the system time out of it.
    impl_->io.run_until(deadline);
    // Whatever is still open is dropped with the io_context's handlers before the locals go.
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->io.stop();
    // A stopped context runs nothing, so it is restarted before poll, which runs the handlers that
    // are ready, among them the aborted accept, without blocking.
    impl_->io.restart();
    impl_->io.poll();
    // An answer that was already taken wins over a Cancel that came at the same moment.
    if (found) return *found;
    result.kind = impl_->cancelled ? RedirectResult::Kind::Cancelled : RedirectResult::Kind::TimedOut;
    return result;
}

}  // namespace platform::oauth
