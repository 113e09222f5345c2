/*
 * Runs one client connection as a loop: handshake, read a request, answer it, and read again only
 * after the answer is written, so requests are handled one at a time and in order. A target is
 * tried against the development identity provider, then the web build, then the accounts, and gets
 * a 404 if none takes it. A WebSocket upgrade leaves the loop and hands the stream to a session.
 * Completion callbacks hold a shared pointer to the connection, which keeps it alive between
 * steps.
 */
#include "http_connection.h"

#include <boost/beast/websocket.hpp>

#include "accounts/account_http.h"
#include "accounts/account_worker.h"
#include "devidp/dev_idp_http.h"
#include "room_server.h"
#include "session.h"
#include "web/web_http.h"
#include "web/web_worker.h"

namespace server {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

constexpr auto kRequestTimeout = std::chrono::seconds(30);
// A web build file may be megabytes: its answer gets a second more per 64 KiB, enough for a phone on
// a slow link (half a megabit per second).
constexpr std::size_t kBytesPerExtraSecond = 64 * 1024;

}  // namespace

HttpConnection::HttpConnection(RoomServer& rooms, accounts::AccountWorker* accounts,
                               std::unique_ptr<HttpStream> stream)
    : rooms_(rooms), accounts_(accounts), stream_(std::move(stream)) {}

// The connection must already be owned by a shared_ptr, or shared_from_this throws.
void HttpConnection::Start() {
    // A TLS peer gets as long for its handshake as a WebSocket peer for its Hello.
    stream_->Handshake(std::chrono::seconds(rooms_.options().helloTimeoutSec),
                       beast::bind_front_handler(&HttpConnection::OnHandshake, shared_from_this()));
}

void HttpConnection::OnHandshake(beast::error_code ec) {
    if (ec) return stream_->Shutdown();
    Read();
}

void HttpConnection::Read() {
    // A Beast parser reads a single message, so each request needs a new one. buffer_ stays, as it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(accounts::kMaxReplayBodyBytes);  // the largest; each target's own once its head is in
    stream_->ExpiresAfter(kRequestTimeout);
    stream_->ReadRequest(
        buffer_, *parser_, beast::bind_front_handler(&HttpConnection::OnRead, shared_from_this()),
        [](HttpStream::Parser& parser) -> beast::error_code {
            const auto target = parser.get().target();
            const std::size_t limit = accounts::MaxBodyBytes(std::string_view(target.data(), target.size()));
            // A declared length over the limit is refused before the body is read. A chunked body
            // declares none, so the limit set below stops it as it grows.
            if (parser.content_length() && *parser.content_length() > limit) return http::error::body_limit;
            parser.body_limit(limit);
            return {};
        });
}

void HttpConnection::OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) {
        Response res{http::status::payload_too_large, 11};
        res.body() = accounts::AccountService::TooLarge().body;
        res.set(http::field::content_type, "application/json");
        // Closes whatever the client asked for: the rest of the body is still unread and would be
        // parsed as the next request.
        return Write(std::move(res), true);
    }
    if (ec) return stream_->Shutdown();
    Request request = parser_->release();
    if (beast::websocket::is_upgrade(request)) {
        std::make_shared<Session>(rooms_, stream_->Upgrade())->Start(std::move(request));
        return;
    }
    Answer(request);
}

void HttpConnection::Answer(const Request& request) {
    // Copied out because the request is a local of OnRead, gone by the time a worker answers.
    const bool keepAlive = request.keep_alive();
    const unsigned version = request.version();
    const std::string target(request.target());
    if (auto* idp = rooms_.devIdp(); idp && devidp::DevIdentityProvider::Serves(target)) {
        rooms_.NoteActivity();
        return Write(devidp::AnswerDevIdp(*idp, request), !keepAlive);
    }
    if (auto* web = rooms_.web(); web && web::WebSite::Serves(target)) {
        rooms_.NoteActivity();
        return web->Submit(web::ToWebRequest(request), stream_->Executor(),
                           [self = shared_from_this(), keepAlive, version](web::WebAnswer answer) {
                               auto res = std::make_shared<web::WebResponse>(
                                   web::ToWebResponse(std::move(answer), version, keepAlive));
                               // A missing body counts as 0 bytes. The division rounds down: 3 MiB
                               // gets 48 s on top of the 30 s, a file under 64 KiB just the 30 s.
                               const std::size_t bytes = res->body().bytes ? res->body().bytes->size() : 0;
                               self->stream_->ExpiresAfter(
                                   kRequestTimeout + std::chrono::seconds(bytes / kBytesPerExtraSecond));
                               // Goes past Write, which takes only string bodies.
                               self->Send(std::move(res), !keepAlive);
                           });
    }
    std::optional<accounts::AccountRequest> r;
    if (accounts_) r = accounts::ToAccountRequest(request);
    // Empty without an account service as well as for a target that is not an account request.
    if (!r) {
        Response res{http::status::not_found, version};
        res.set(http::field::content_type, "application/json");
        res.body() = R"({"error":"not_found"})";
        res.keep_alive(keepAlive);
        return Write(std::move(res), !keepAlive);
    }
    rooms_.NoteActivity();
    r->client = stream_->ClientKey();
    auto gone = std::make_shared<std::atomic<bool>>(false);  // work for a client that left is dropped
    stream_->WatchHangUp(gone);
    accounts_->Submit(std::move(*r), stream_->Executor(), gone,
                      [self = shared_from_this(), keepAlive, version](accounts::AccountResponse answer) {
                          // The watch covers only the wait for the worker, and ends before the
                          // answer is written and the next request read.
                          self->stream_->StopWatch();
                          Response res{static_cast<http::status>(answer.status), version};
                          res.set(http::field::content_type, "application/json");
                          res.set(http::field::cache_control, "no-store");
                          if (answer.retryAfterSec > 0) {
                              res.set(http::field::retry_after, std::to_string(answer.retryAfterSec));
                          }
                          res.body() = std::move(answer.body);
                          res.keep_alive(keepAlive);
                          self->Write(std::move(res), !keepAlive);
                      });
}

void HttpConnection::Write(Response response, bool close) {
    response.set(http::field::server, "bubbles-server");
    // Sets Content-Length from the body, so the body must be complete by now; a client that keeps
    // the connection open needs it to find the end of the answer.
    response.prepare_payload();
    Send(std::make_shared<Response>(std::move(response)), close);
}

template <class Message>
void HttpConnection::Send(std::shared_ptr<Message> message, bool close) {
    // The message lives until its last byte is written.
    auto& m = *message;
    // WriteResponse gets a reference, so the handler's copy of `message` is what keeps it valid
    // during the write.
    stream_->WriteResponse(m, [self = shared_from_this(), message, close](beast::error_code ec, std::size_t) {
        if (ec || close) return self->stream_->Shutdown();
        self->Read();
    });
}

}  // namespace server
