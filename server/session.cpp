/*
 * Carries one WebSocket connection from the accepted upgrade to its end, handing decoded messages
 * to the RoomServer and writing its answers. Start leads to OnAccept, which arms the greeting
 * timer and begins the read loop; OnRead checks a frame, passes it on and asks for the next.
 * Outgoing frames wait in queue_, which WriteNext drains one at a time. closing_ stops new work
 * while a close is under way and finished_ marks the socket as shut, so handlers that complete
 * late test them. Pending handlers hold a shared_ptr, which keeps the object alive until the last
 * has run.
 */
#include "session.h"

#include "room_server.h"

namespace server {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using platform::net::Direction;

Session::Session(RoomServer& server, std::unique_ptr<WebSocketStream> ws)
    : server_(server), ws_(std::move(ws)), helloTimer_(ws_->Executor()) {
    id_ = server_.NextConnectionId();
    beast::error_code ec;
    const auto ep = ws_->Socket().remote_endpoint(ec);
    // A peer that has already gone has no readable address: peer_ becomes "?" and client_ stays
    // empty.
    peer_ = ec ? std::string("?") : ep.address().to_string() + ":" + std::to_string(ep.port());
    if (!ec) client_ = ClientKeyOf(ep.address());
    // Calls are small and latency-bound: no waiting to coalesce them.
    ws_->Socket().set_option(boost::asio::ip::tcp::no_delay(true), ec);
    // The bucket starts full, so a new client may send its whole burst at once.
    tokens_ = server_.options().messageBurst;
    lastRefill_ = std::chrono::steady_clock::now();
}

// Separate from the constructor because shared_from_this works only once a shared_ptr owns the
// session. Configure comes first so that its handshake time covers the accept.
void Session::Start(beast::http::request<beast::http::string_body> upgrade) {
    Configure();
    upgrade_ = std::move(upgrade);
    ws_->Accept(upgrade_, beast::bind_front_handler(&Session::OnAccept, shared_from_this()));
}

void Session::Configure() {
    // Until the Hello the greeting deadline alone bounds a connection. The keep-alive starts with the
    // greeting: at the default times its first tick falls on the deadline, and a tick that meets the
    // closing handshake resets the socket instead of letting the client read why it was closed.
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(server_.options().helloTimeoutSec);
    t.idle_timeout = websocket::stream_base::none();
    ws_->SetOptions(t, platform::net::kMaxClientFrameBytes);
}

void Session::StartKeepAlive() {
    // Pings go out after half the idle time; a peer that answers nothing for the whole time is dropped,
    // which also clears half-open connections. The next read arms it.
    const auto& o = server_.options();
    websocket::stream_base::timeout t{};
    // A fresh structure carries nothing over from Configure, so the handshake time, which also
    // bounds the closing handshake, is set again.
    t.handshake_timeout = std::chrono::seconds(o.helloTimeoutSec);
    t.idle_timeout = std::chrono::seconds(o.idleTimeoutSec);
    t.keep_alive_pings = true;
    ws_->SetOptions(t, platform::net::kMaxClientFrameBytes);
}

void Session::OnAccept(beast::error_code ec) {
    if (ec) return Finish("handshake failed: " + ec.message());
    // Set before the server is told: a Close made inside OnSessionOpen then sends a close frame
    // instead of just dropping the socket. After such a Close neither the timer nor the read loop
    // starts.
    opened_ = true;
    server_.OnSessionOpen(shared_from_this());
    if (closing_) return;
    helloTimer_.expires_after(std::chrono::seconds(server_.options().helloTimeoutSec));
    // Cancelling cannot recall a handler that is already queued with success, hence the tests of
    // greeted and closing_ besides the error.
    helloTimer_.async_wait([self = shared_from_this()](beast::error_code e) {
        if (!e && !self->greeted && !self->closing_)
            self->Violation(server::Violation::NoHello, "no Hello in time");
    });
    Read();
}

void Session::Read() { ws_->Read(buffer_, beast::bind_front_handler(&Session::OnRead, shared_from_this())); }

bool Session::TakeToken() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    const auto& o = server_.options();
    // With a burst of 20 and 10 messages per second, 0.4 tokens left and 0.25 s passed give 0.4 +
    // 2.5 = 2.9; this message takes one and 1.9 remain. The cap keeps a long silence from saving
    // up more than one burst.
    tokens_ = std::min(o.messageBurst, tokens_ + dt * o.messagesPerSecond);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

void Session::OnRead(beast::error_code ec, std::size_t) {
    if (ec) {
        if (ec == websocket::error::message_too_big)
            return Violation(server::Violation::FrameTooLarge, "frame too large");
        if (ec == websocket::error::closed) return Finish("closed by peer");
        return Finish(ec.message());
    }
    if (closing_) return;
    if (!ws_->GotBinary()) return Violation(server::Violation::TextFrame, "text frame");
    if (!TakeToken()) return Violation(server::Violation::RateLimit, "message rate limit exceeded");
    const auto data = buffer_.cdata();
    auto decoded = platform::net::Decode(std::string_view(static_cast<const char*>(data.data()), data.size()),
                                         Direction::FromClient);
    // Reads append to the buffer, so without this the next Decode would see the old frame in front
    // of the new one.
    buffer_.consume(buffer_.size());
    if (!decoded.message) return Violation(server::Violation::Malformed, decoded.error);
    if (!greeted && !std::holds_alternative<platform::net::Hello>(*decoded.message)) {
        return Violation(server::Violation::NoHello, "first message must be Hello");
    }
    // OnMessage may change greeted; comparing before and after finds the one message that did, so
    // the switch to keep-alive happens once.
    const bool wasGreeted = greeted;
    server_.OnMessage(*this, std::move(*decoded.message));
    if (greeted && !wasGreeted) {
        helloTimer_.cancel();
        StartKeepAlive();
    }
    if (!closing_) Read();
}

// A message that cannot be encoded is logged and skipped, and the connection stays open.
void Session::Send(const platform::net::Message& message) {
    auto frame = platform::net::Encode(message);
    if (!frame) {
        server_.Log({.level = LogLevel::Error,
                     .event = "encode_failed",
                     .connection = id_,
                     .text = "conn " + std::to_string(id_) + " could not encode " +
                             platform::net::KindName(platform::net::KindOf(message))});
        return;
    }
    SendEncoded(std::make_shared<const std::string>(std::move(*frame)));
}

void Session::SendEncoded(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    // A frame counts until its write completes, so the one being written is included. Exactly
    // 1048576 bytes are still allowed.
    queuedBytes_ += frame->size();
    queue_.push_back(std::move(frame));
    // A peer that stops reading must not make the server hold its calls without end.
    if (queuedBytes_ > kMaxQueuedBytes) {
        server_.metrics().Violated(server::Violation::NotReading);
        server_.Log({.level = LogLevel::Warn,
                     .event = "not_reading",
                     .connection = id_,
                     .text = "conn " + std::to_string(id_) + " dropped: not reading (" +
                             std::to_string(queuedBytes_) + " bytes waiting)"});
        // Not at once: the caller may be walking the room's members.
        closing_ = true;
        closedByServer_ = true;
        // The lambda keeps the session alive until it runs, and closing_ already turns further
        // sends away. No close frame is tried, since this peer is not reading.
        boost::asio::post(ws_->Executor(), [self = shared_from_this()] { self->Finish("not reading"); });
        return;
    }
    if (!writing_) WriteNext();
}

// A WebSocket stream takes one write at a time: writing_ is true while one is in flight, and its
// completion calls back here for the next frame. An empty queue is also where a waiting Close is
// carried out, so queued frames leave before the close frame.
void Session::WriteNext() {
    if (queue_.empty()) {
        writing_ = false;
        if (closing_ && !closeSent_ && opened_ && !finished_) {
            closeSent_ = true;
            ws_->Close(closeReason_, [self = shared_from_this()](beast::error_code) {
                const auto& why = self->closeReason_.reason;
                self->Finish(why.empty() ? std::string("closed") : std::string(why.data(), why.size()));
            });
        }
        return;
    }
    writing_ = true;
    // This copy of the pointer goes into the handler and keeps the bytes alive even if Finish
    // clears the queue during the write.
    auto frame = queue_.front();
    ws_->Write(boost::asio::buffer(*frame),
               [self = shared_from_this(), frame](beast::error_code ec, std::size_t) {
                   if (self->finished_) return;  // the queue was emptied when the session ended
                   if (ec) return self->Finish("write failed: " + ec.message());
                   self->queuedBytes_ -= self->queue_.front()->size();
                   self->queue_.pop_front();
                   self->WriteNext();
               });
}

void Session::Close(websocket::close_code code, const std::string& reason) {
    if (closing_ || finished_) return;
    closing_ = true;
    closedByServer_ = true;
    helloTimer_.cancel();
    // A close frame holds at most 125 bytes, 2 of them the code, which leaves 123 for the reason;
    // 120 fits.
    closeReason_ = websocket::close_reason(code, reason.substr(0, 120));
    if (!opened_) return Finish(reason);
    // If a write is in flight, its completion reaches WriteNext and closes from there.
    if (!writing_) WriteNext();
}

void Session::Violation(server::Violation kind, const std::string& what) {
    server_.metrics().Violated(kind);
    server_.Log({.level = LogLevel::Warn,
                 .event = "violation",
                 .connection = id_,
                 .text = "conn " + std::to_string(id_) + " protocol violation: " + what});
    Close(websocket::close_code::policy_error, what);
}

// Shutting the socket makes the other pending operations fail and come back here, so the guard
// lets the first reason alone reach the server.
void Session::Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    closing_ = true;
    helloTimer_.cancel();
    beast::error_code ignored;
    ws_->Socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    ws_->Socket().close(ignored);
    queue_.clear();
    queuedBytes_ = 0;
    // Told last, when the flags, socket and queue are already in their final state.
    server_.OnSessionClosed(*this, reason);
}

}  // namespace server
