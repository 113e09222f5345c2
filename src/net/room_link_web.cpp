#include "net/room_link.h"

#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <functional>
#include <utility>

// The browser's WebSocket. Its events run on the main thread between frames, so nothing here needs a
// lock. The browser answers the server's pings by itself and offers no pings of its own, so the server's
// keep-alive is the heartbeat; a lost connection shows as a close. There is no embedded server to start:
// the page's own server is the game's.

namespace platform {

namespace {

// The native client's connect timeout covers reaching the host; its upgrade has 5 s more.
constexpr double kHandshakeMs = 5000.0;
// A close frame's reason is at most 123 bytes.
constexpr std::size_t kMaxCloseReasonBytes = 123;

std::string CloseReason(std::string reason) {
    if (reason.size() <= kMaxCloseReasonBytes) return reason;
    std::size_t cut = kMaxCloseReasonBytes;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    reason.resize(cut);
    return reason;
}

}  // namespace

struct RoomLink::Impl {
    // One browser socket. Deleting it detaches its callbacks, so an abandoned socket reports nothing.
    struct Socket {
        using Opened = std::function<void(std::unique_ptr<Socket>, const std::string& error)>;
        Impl* owner = nullptr;
        EMSCRIPTEN_WEBSOCKET_T handle = 0;
        Opened opened;  // until it is open
        long timer = 0;
        bool closing = false;

        ~Socket() {
            if (timer) emscripten_clear_timeout(timer);
            if (handle > 0) {
                emscripten_websocket_close(handle, 1000, nullptr);
                emscripten_websocket_delete(handle);
            }
        }
        void Send(std::string frame) {
            if (closing) return;
            emscripten_websocket_send_binary(handle, frame.data(), static_cast<std::uint32_t>(frame.size()));
        }
    };

    void Connect(std::uint64_t id, RoomServiceSettings s, std::string hello) {
        id_ = id;
        settings_ = std::move(s);
        hello_ = std::move(hello);
        closeReason_.clear();
        redirectOp_.reset();
        Open(settings_.host, settings_.port, settings_.tls,
             [this](std::unique_ptr<Socket> socket, const std::string& error) {
                 if (socket) return Established(std::move(socket));
                 Report(RoomLinkEvent::Kind::Closed,
                        std::string("no room server at ") + (settings_.tls ? "wss://" : "") + settings_.host +
                            ":" + std::to_string(settings_.port) + " (" + error + ")");
             });
    }

    void Send(std::uint64_t id, std::string frame) {
        if (id == id_ && link_) link_->Send(std::move(frame));
    }

    void Close(std::uint64_t id, std::string reason) {
        if (id != id_) return;
        closeReason_ = reason;
        pending_.reset();
        if (!link_) return Report(RoomLinkEvent::Kind::Closed, reason);
        if (link_->closing) return;
        // What is sent goes out first; the Closed follows the socket's close event.
        link_->closing = true;
        emscripten_websocket_close(link_->handle, 1000, CloseReason(reason).c_str());
    }

    std::deque<RoomLinkEvent> Take() {
        std::deque<RoomLinkEvent> out;
        out.swap(inbox_);
        return out;
    }

  private:
    void Report(RoomLinkEvent::Kind kind, std::string reason, std::optional<net::Message> message = {}) {
        inbox_.push_back(RoomLinkEvent{kind, id_, std::move(message), std::move(reason)});
    }

    // Opens a socket to host:port and hands it to `opened` once it is up, or nullptr with the error.
    void Open(const std::string& host, int port, bool secure, Socket::Opened opened) {
        auto socket = std::make_unique<Socket>();
        socket->owner = this;
        socket->opened = std::move(opened);
        const std::string url =
            std::string(secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/";
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        socket->handle = emscripten_websocket_new(&attributes);
        if (socket->handle <= 0) {
            socket->handle = 0;
            auto done = std::move(socket->opened);
            return done(nullptr, "the browser refused the address");
        }
        Socket* s = socket.get();
        emscripten_websocket_set_onopen_callback(s->handle, s, &Impl::OnOpen);
        emscripten_websocket_set_onmessage_callback(s->handle, s, &Impl::OnMessage);
        emscripten_websocket_set_onclose_callback(s->handle, s, &Impl::OnClose);
        s->timer =
            emscripten_set_timeout(&Impl::OnTimeout, settings_.connectTimeoutSec * 1000.0 + kHandshakeMs, s);
        pending_ = std::move(socket);
    }

    // The pending socket's attempt is over, one way or the other.
    void Settle(Socket* s, const std::string& error) {
        if (pending_.get() != s) return;
        auto socket = std::move(pending_);
        if (socket->timer) emscripten_clear_timeout(socket->timer);
        socket->timer = 0;
        auto done = std::move(socket->opened);
        if (!error.empty()) socket.reset();
        if (done) done(std::move(socket), error);
    }

    void Established(std::unique_ptr<Socket> socket) {
        link_ = std::move(socket);
        Report(RoomLinkEvent::Kind::Opened, {});
        link_->Send(hello_);
    }

    void Received(std::string_view frame) {
        if (frame.size() > net::kMaxServerFrameBytes)
            return Abort("protocol error from server: frame too large");
        auto decoded = net::Decode(frame, net::Direction::FromServer);
        if (!decoded.message) return Abort("protocol error from server: " + decoded.error);
        net::Message m = std::move(*decoded.message);
        if (auto* r = std::get_if<net::Redirect>(&m)) return FollowRedirect(*r);
        if (redirectOp_) {
            // The first answer from the node we were sent to: its welcome is not news to the game, and its
            // verdict answers the operation the game asked for.
            if (std::holds_alternative<net::Welcome>(m)) return;
            if (auto* f = std::get_if<net::OperationFailed>(&m)) f->operation = *redirectOp_;
            if (std::holds_alternative<net::OperationFailed>(m) ||
                std::holds_alternative<net::JoinedRoom>(m)) {
                redirectOp_.reset();
            }
        }
        Report(RoomLinkEvent::Kind::Message, {}, std::move(m));
    }

    // The room lives on another node: move there, keeping the game's connection as it sees it.
    void FollowRedirect(const net::Redirect& r) {
        const auto op = r.operation;
        const auto room = r.roomName;
        // Another node of the same deployment: spoken to as securely as the first.
        Open(r.host, r.port, settings_.tls,
             [this, op, room](std::unique_ptr<Socket> socket, const std::string& error) {
                 if (!socket) {
                     const auto code = op == net::RoomOperation::JoinRandom ? net::FailureCode::NoMatchFound
                                                                            : net::FailureCode::RoomNotFound;
                     Report(
                         RoomLinkEvent::Kind::Message, {},
                         net::Message{net::OperationFailed{op, code, "room's node unreachable: " + error}});
                     return;
                 }
                 link_ = std::move(socket);  // the old one goes quietly
                 redirectOp_ = op;
                 link_->Send(hello_);
                 if (auto frame = net::Encode(net::JoinRoom{room})) link_->Send(std::move(*frame));
             });
    }

    // Drops the current link at once and reports it closed.
    void Abort(const std::string& reason) {
        link_.reset();
        pending_.reset();
        Report(RoomLinkEvent::Kind::Closed, closeReason_.empty() ? reason : closeReason_);
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* s = static_cast<Socket*>(user);
        s->owner->Settle(s, {});
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* s = static_cast<Socket*>(user);
        Impl* self = s->owner;
        if (self->link_.get() != s || s->closing) return EM_TRUE;
        // Text arrives with a terminating zero the server never sent.
        std::size_t size = e->numBytes;
        if (e->isText && size > 0) --size;
        self->Received(std::string_view(reinterpret_cast<const char*>(e->data), size));
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        auto* s = static_cast<Socket*>(user);
        Impl* self = s->owner;
        if (self->pending_.get() == s) {
            self->Settle(s, "the connection failed, close code " + std::to_string(e->code));
            return EM_TRUE;
        }
        if (self->link_.get() != s) return EM_TRUE;
        std::string why = e->reason[0] != '\0' ? std::string(e->reason)
                          : e->wasClean        ? std::string("closed by server")
                                               : "connection lost: close code " + std::to_string(e->code);
        // The socket is closed already; only its handle is left to free.
        self->Abort(why);
        return EM_TRUE;
    }

    static void OnTimeout(void* user) {
        auto* s = static_cast<Socket*>(user);
        s->timer = 0;
        s->owner->Settle(s, "timed out");
    }

    std::uint64_t id_ = 0;
    RoomServiceSettings settings_;
    std::string hello_;
    std::unique_ptr<Socket> link_;
    std::unique_ptr<Socket> pending_;
    std::string closeReason_;
    std::optional<net::RoomOperation> redirectOp_;
    std::deque<RoomLinkEvent> inbox_;
};

RoomLink::RoomLink() : impl_(std::make_unique<Impl>()) {}

RoomLink::~RoomLink() = default;

void RoomLink::Connect(std::uint64_t id, RoomServiceSettings settings, std::string hello) {
    impl_->Connect(id, std::move(settings), std::move(hello));
}

void RoomLink::Send(std::uint64_t id, std::string frame) { impl_->Send(id, std::move(frame)); }

void RoomLink::Close(std::uint64_t id, std::string reason) { impl_->Close(id, std::move(reason)); }

std::deque<RoomLinkEvent> RoomLink::Take() { return impl_->Take(); }

}  // namespace platform
