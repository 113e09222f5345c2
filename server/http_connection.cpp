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
                               std::unique_ptr<HttpStream> stream, bool opsOnly)
    : rooms_(rooms), accounts_(accounts), opsOnly_(opsOnly), stream_(std::move(stream)) {}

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
    parser_.emplace();
    parser_->body_limit(accounts::kMaxAccountBodyBytes);
    stream_->ExpiresAfter(kRequestTimeout);
    stream_->ReadRequest(buffer_, *parser_,
                         beast::bind_front_handler(&HttpConnection::OnRead, shared_from_this()));
}

void HttpConnection::OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) {
        Response res{http::status::payload_too_large, 11};
        res.body() = accounts::AccountService::TooLarge().body;
        res.set(http::field::content_type, "application/json");
        return Write(std::move(res), true);
    }
    if (ec) return stream_->Shutdown();
    Request request = parser_->release();
    if (beast::websocket::is_upgrade(request) && !opsOnly_) {
        std::make_shared<Session>(rooms_, stream_->Upgrade())->Start(std::move(request));
        return;
    }
    Answer(request);
}

void HttpConnection::Answer(const Request& request) {
    const bool keepAlive = request.keep_alive();
    const unsigned version = request.version();
    const std::string target(request.target());
    const std::string path = target.substr(0, target.find('?'));
    const bool opsPath = path == "/metrics" || path == "/healthz" || path == "/readyz";
    if (opsPath && (opsOnly_ || rooms_.options().metricsPort < 0)) return AnswerOps(request, path);
    if (opsOnly_) {
        Response res{http::status::not_found, version};
        res.set(http::field::content_type, "text/plain");
        res.body() = "not found\n";
        res.keep_alive(keepAlive);
        return Write(std::move(res), !keepAlive);
    }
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
                               const std::size_t bytes = res->body().bytes ? res->body().bytes->size() : 0;
                               self->stream_->ExpiresAfter(
                                   kRequestTimeout + std::chrono::seconds(bytes / kBytesPerExtraSecond));
                               self->Send(std::move(res), !keepAlive);
                           });
    }
    std::optional<accounts::AccountRequest> r;
    if (accounts_) r = accounts::ToAccountRequest(request);
    if (!r) {
        Response res{http::status::not_found, version};
        res.set(http::field::content_type, "application/json");
        res.body() = R"({"error":"not_found"})";
        res.keep_alive(keepAlive);
        return Write(std::move(res), !keepAlive);
    }
    rooms_.NoteActivity();
    r->client = stream_->ClientKey();
    const auto route = AccountRouteOf(r->target);
    const auto started = std::chrono::steady_clock::now();
    auto gone = std::make_shared<std::atomic<bool>>(false);  // work for a client that left is dropped
    stream_->WatchHangUp(gone);
    accounts_->Submit(
        std::move(*r), stream_->Executor(), gone,
        [self = shared_from_this(), keepAlive, version, route, started](accounts::AccountResponse answer) {
            self->stream_->StopWatch();
            self->rooms_.metrics().AccountAnswered(
                route, answer.status,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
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

void HttpConnection::AnswerOps(const Request& request, const std::string& path) {
    const bool keepAlive = request.keep_alive();
    const unsigned version = request.version();
    auto answer = [self = shared_from_this(), keepAlive, version](http::status status, std::string body,
                                                                  const char* type) {
        Response res{status, version};
        res.set(http::field::content_type, type);
        res.set(http::field::cache_control, "no-store");
        res.body() = std::move(body);
        res.keep_alive(keepAlive);
        self->Write(std::move(res), !keepAlive);
    };
    if (request.method() != http::verb::get) {
        return answer(http::status::method_not_allowed, "GET only\n", "text/plain");
    }
    if (path == "/healthz") return answer(http::status::ok, "ok\n", "text/plain");
    if (path == "/metrics") {
        return answer(http::status::ok, RenderMetrics(rooms_.metrics(), rooms_.Gauges()),
                      "text/plain; version=0.0.4; charset=utf-8");
    }
    // Ready: taking connections, Redis answering (when shared) and the account store answering a read.
    if (rooms_.draining() || rooms_.stopping()) {
        return answer(http::status::service_unavailable, "draining\n", "text/plain");
    }
    if (!rooms_.Ready())
        return answer(http::status::service_unavailable, "redis unreachable\n", "text/plain");
    if (!accounts_) return answer(http::status::ok, "ready\n", "text/plain");
    accounts_->CheckStore(stream_->Executor(), [answer](bool reachable) {
        if (reachable) return answer(http::status::ok, "ready\n", "text/plain");
        answer(http::status::service_unavailable, "database unreachable\n", "text/plain");
    });
}

void HttpConnection::Write(Response response, bool close) {
    response.set(http::field::server, "bubbles-server");
    response.prepare_payload();
    Send(std::make_shared<Response>(std::move(response)), close);
}

template <class Message>
void HttpConnection::Send(std::shared_ptr<Message> message, bool close) {
    // The message lives until its last byte is written.
    auto& m = *message;
    stream_->WriteResponse(m, [self = shared_from_this(), message, close](beast::error_code ec, std::size_t) {
        if (ec || close) return self->stream_->Shutdown();
        self->Read();
    });
}

}  // namespace server
