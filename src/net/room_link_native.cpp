/*
 * Runs the room connection on a network thread: calls are posted to it, and what happens comes
 * back through a mutex-guarded inbox. An attempt tries the configured server, may go on to a
 * server on loopback or start one, and ends with a link that sends the hello first. A redirect
 * swaps that link for another under the same connection id. Each link resolves, connects, adds TLS
 * when asked and upgrades to WebSocket, then reads and writes one message at a time. Handlers
 * compare ids and links, because their work may finish after the attempt has been replaced.
 */
#include "net/room_link.h"

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

#include "net/embedded_server.h"
#include "net/wire/tls_client.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using asio::ip::tcp;

namespace {

constexpr auto kEmbeddedStartWait = std::chrono::seconds(5);
// The pause after a failed try; the 5 seconds above have room for at most 33 of them.
constexpr auto kEmbeddedRetry = std::chrono::milliseconds(150);

// One WebSocket to one server, used on the network thread only.
class Link : public std::enable_shared_from_this<Link> {
  public:
    using MessageFn = std::function<void(net::Message&&)>;
    using ClosedFn = std::function<void(const std::string&)>;
    virtual ~Link() = default;

    virtual void Open(const std::string& host, int port, std::chrono::milliseconds timeout,
                      std::function<void(const std::string& error)> done) = 0;
    virtual void StartReading(MessageFn onMessage, ClosedFn onClosed) = 0;
    virtual void Write(std::string frame) = 0;
    // Sends what is queued, then closes. A quiet close tells nobody (the link was replaced).
    virtual void Close(const std::string& reason, bool quiet) = 0;
    // Drops the socket at once, as a crash would.
    virtual void Abort(const std::string& reason) = 0;
};

// The link over plain TCP (`Next` = beast::tcp_stream) or TLS (beast::ssl_stream of one).
template <class Next>
class WsLink final : public Link {
  public:
    static constexpr bool kTls = !std::is_same_v<Next, beast::tcp_stream>;

    WsLink(asio::io_context& io, int heartbeatSec, std::shared_ptr<ssl::context> /*tls*/) requires(!kTls)
        : resolver_(io), ws_(io), heartbeatSec_(heartbeatSec) {}
    // Members are built in the order of their declaration, so tls_ already holds the context when
    // ws_ needs it; the parameter has been moved from by then.
    WsLink(asio::io_context& io, int heartbeatSec, std::shared_ptr<ssl::context> tls) requires(kTls)
        : tls_(std::move(tls)), resolver_(io), ws_(io, *tls_), heartbeatSec_(heartbeatSec) {}

    // Each step starts the next from its handler, and `done` gets an empty string on success or
    // the error of the step that failed. The handlers hold Self(), which keeps the link alive
    // while an operation is pending.
    void Open(const std::string& host, int port, std::chrono::milliseconds timeout,
              std::function<void(const std::string& error)> done) override {
        host_ = host + ":" + std::to_string(port);
        resolver_.async_resolve(
            host, std::to_string(port),
            [self = Self(), host, timeout, done](beast::error_code ec, tcp::resolver::results_type results) {
                if (ec) return done(ec.message());
                // Set once the name is resolved, so the lookup does not count. The one deadline
                // covers both the connect and the TLS handshake, until Upgrade() lifts it.
                beast::get_lowest_layer(self->ws_).expires_after(timeout);
                beast::get_lowest_layer(self->ws_).async_connect(
                    results, [self, host, done](beast::error_code ec2, const tcp::endpoint&) {
                        if (ec2) return done(ec2.message());
                        beast::error_code noDelayError;
                        // Small frames should leave at once instead of waiting to be gathered. A
                        // failure costs only latency, so the error is ignored.
                        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true),
                                                                               noDelayError);
                        if constexpr (kTls) {
                            self->SecureThenUpgrade(host, done);
                        } else {
                            self->Upgrade(done);
                        }
                    });
            });
    }

    // Call this once Open() has succeeded: the first read starts here, and each later one starts
    // from the handler before it.
    void StartReading(MessageFn onMessage, ClosedFn onClosed) override {
        onMessage_ = std::move(onMessage);
        onClosed_ = std::move(onClosed);
        Read();
    }

    void Write(std::string frame) override {
        // Frames are dropped silently before the handshake is done and once a close has begun.
        // While a write is running a frame only joins the queue, since the stream allows one write
        // at a time; that write's handler sends it.
        if (!open_ || closing_) return;
        queue_.push_back(std::move(frame));
        if (!writing_) WriteNext();
    }

    void Close(const std::string& reason, bool quiet) override {
        const auto keep = shared_from_this();  // the close callback may drop the last other owner
        if (quiet) onClosed_ = nullptr;
        closeReason_ = reason;
        // A link that is not open has nothing to flush. Closing the socket makes the operations
        // still pending end with an error, and on a link that is already over Closed() does
        // nothing more.
        if (!open_) {
            beast::error_code ignored;
            resolver_.cancel();
            beast::get_lowest_layer(ws_).socket().close(ignored);
            return Closed(reason);
        }
        // A second call changes the reason and may silence the callback, but starts no second
        // close.
        if (closing_) return;
        closing_ = true;
        // With a write in flight its handler empties the queue and then closes, so frames accepted
        // before the close still go out.
        if (!writing_) WriteNext();
    }

    void Abort(const std::string& reason) override {
        const auto keep = shared_from_this();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        // Reported now, without waiting for the pending handlers; their errors come later and stop
        // at done_.
        Closed(reason);
    }

  private:
    std::shared_ptr<WsLink> Self() { return std::static_pointer_cast<WsLink>(shared_from_this()); }

    // The certificate must be trusted and name the host; a refusal ends the attempt (no plain retry).
    void SecureThenUpgrade(const std::string& host, std::function<void(const std::string&)> done) {
        std::string error;
        if (!net::PrepareClientTls(ws_.next_layer().native_handle(), host, error)) return done(error);
        ws_.next_layer().async_handshake(
            ssl::stream_base::client, [self = Self(), done](beast::error_code ec) {
                if (ec) return done(net::DescribeTlsFailure(self->ws_.next_layer().native_handle(), ec));
                self->Upgrade(done);
            });
    }

    void Upgrade(std::function<void(const std::string&)> done) {
        // The WebSocket stream keeps its own timeouts from here on; the connect deadline, left
        // running, would cut a healthy connection.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(5);
        // With pings on, Beast sends one after half this time without traffic: for 20 seconds, a
        // ping after about 10, and the connection fails at 20 if nothing comes back.
        t.idle_timeout = std::chrono::seconds(heartbeatSec_);
        t.keep_alive_pings = true;
        ws_.set_option(t);
        // A longer message fails the read, which ends the connection.
        ws_.read_message_max(net::kMaxServerFrameBytes);
        ws_.binary(true);
        ws_.async_handshake(host_, "/", [self = Self(), done](beast::error_code ec) {
            if (ec) return done(ec.message());
            // Set before `done`, which leads to the hello being written: Write() would drop it on
            // a link that is not open.
            self->open_ = true;
            done({});
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (ec == websocket::error::closed) {
                    const auto& r = self->ws_.reason();
                    std::string why = r.reason.empty() ? std::string("closed by server")
                                                       : std::string(r.reason.data(), r.reason.size());
                    // A reason set on this side wins over the server's, so the game hears why it
                    // closed the link rather than how the socket ended.
                    return self->Closed(self->closeReason_.empty() ? why : self->closeReason_);
                }
                return self->Closed(self->closeReason_.empty() ? "connection lost: " + ec.message()
                                                               : self->closeReason_);
            }
            const auto data = self->buffer_.cdata();
            auto decoded = net::Decode(std::string_view(static_cast<const char*>(data.data()), data.size()),
                                       net::Direction::FromServer);
            // Emptied only after decoding, because `data` points into the buffer; left full, the
            // next message would be appended to this one.
            self->buffer_.consume(self->buffer_.size());
            if (!decoded.message) {
                // A frame that cannot be decoded ends the link, with no closing handshake. The
                // reason is stored as well as passed on, so handlers that fail later name the same
                // cause.
                self->closeReason_ = "protocol error from server: " + decoded.error;
                self->Abort(self->closeReason_);
                return;
            }
            if (self->onMessage_) self->onMessage_(std::move(*decoded.message));
            // Reading goes on while a close is under way; Listen() drops what a replaced link
            // still brings.
            if (!self->done_) self->Read();
        });
    }

    // Writes the front of the queue and is called again by its own handler until nothing is left.
    // With the hello in flight and a join behind it, the handler pops the hello and the next call
    // writes the join. A requested close starts only once the queue is empty.
    void WriteNext() {
        if (queue_.empty()) {
            writing_ = false;
            if (closing_ && !closeSent_) {
                closeSent_ = true;
                // The pending read may end before this handler does. Whichever calls Closed()
                // first makes the report, and the other finds done_ set.
                ws_.async_close(websocket::close_code::normal, [self = Self()](beast::error_code) {
                    beast::error_code ignored;
                    beast::get_lowest_layer(self->ws_).socket().close(ignored);
                    self->Closed(self->closeReason_);
                });
            }
            return;
        }
        writing_ = true;
        // asio::buffer() copies nothing, so the string must stay at the front until the handler
        // runs; adding to the back of a deque does not move it.
        ws_.async_write(asio::buffer(queue_.front()), [self = Self()](beast::error_code ec, std::size_t) {
            if (self->done_) return;  // closed meanwhile; the queue stays as it was
            if (ec)
                return self->Abort(self->closeReason_.empty() ? "connection lost: " + ec.message()
                                                              : self->closeReason_);
            self->queue_.pop_front();
            self->WriteNext();
        });
    }

    // Every way a link can end after opening comes through here, and done_ lets only the first one
    // report. A quiet close has cleared onClosed_, so it ends without telling anyone.
    void Closed(const std::string& reason) {
        if (done_) return;
        done_ = true;
        open_ = false;
        // The queue is left alone: a write in flight still reads its front.
        if (auto fn = std::move(onClosed_)) fn(reason);
        onMessage_ = nullptr;
    }

    std::shared_ptr<ssl::context> tls_;  // before ws_, which uses it
    tcp::resolver resolver_;
    websocket::stream<Next> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    std::string host_;
    // Empty until this side decides to end the link; after that it replaces the error texts of
    // reads and writes.
    std::string closeReason_;
    MessageFn onMessage_;
    ClosedFn onClosed_;
    int heartbeatSec_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool done_ = false;
};

}  // namespace

// The socket side: owns the network thread and the current link. Its members are touched on the network
// thread only; the main thread talks to it through posted work and the inbox.
struct RoomLink::Impl {
  public:
    // The work guard keeps run() from returning while there is nothing to do. The thread starts in
    // the body, when every member it may touch has been built.
    Impl() : work_(asio::make_work_guard(io_)), retry_(io_) {
        thread_ = std::thread([this] {
            // A handler that throws must not take the game down; the loop goes on with the next one.
            for (;;) {
                try {
                    io_.run();
                    // run() returns normally only after the destructor has released the guard or
                    // stopped the loop.
                    return;
                } catch (const std::exception&) {
                }
            }
        });
    }
    ~Impl() {
        // Drop the sockets on their own thread before stopping it.
        std::promise<void> dropped;
        asio::post(io_, [this, &dropped] {
            retry_.cancel();
            if (link_) link_->Abort("shutting down");
            if (pending_) pending_->Abort("shutting down");
            dropped.set_value();
        });
        // The wait is limited; after a second stop() gives up handlers that have not started, and
        // join() waits for the one running. `dropped` lives until the thread has ended, so the
        // reference in the posted work stays valid.
        dropped.get_future().wait_for(std::chrono::seconds(1));
        work_.reset();
        io_.stop();
        thread_.join();
    }

    void Connect(std::uint64_t id, RoomServiceSettings s, std::string hello) {
        asio::post(io_, [this, id, s = std::move(s), hello = std::move(hello)]() mutable {
            // From here on, handlers of an earlier attempt see a different id and drop their
            // results.
            id_ = id;
            settings_ = std::move(s);
            hello_ = std::move(hello);
            closeRequested_ = false;
            // A redirect left half done by the last connection would otherwise swallow this one's
            // welcome.
            redirectOp_.reset();
            tls_.reset();
            if (settings_.tls) {
                std::string error;
                tls_ = net::MakeClientTlsContext(settings_.caFile, error);
                // Without a context no socket is opened; the failure is reported as a closed
                // connection, like a server that cannot be reached.
                if (!tls_)
                    return Failed("no room server at wss://" + settings_.host + ":" +
                                  std::to_string(settings_.port) + " (" + error + ")");
            }
            TryPrimary();
        });
    }
    void Send(std::uint64_t id, std::string frame) {
        asio::post(io_, [this, id, frame = std::move(frame)]() mutable {
            // Frames for another connection, or sent before a link is established, are dropped.
            if (id == id_ && link_) link_->Write(std::move(frame));
        });
    }
    void Close(std::uint64_t id, std::string reason) {
        asio::post(io_, [this, id, reason = std::move(reason)] {
            if (id != id_) return;
            closeRequested_ = true;
            closeReason_ = reason;
            retry_.cancel();
            // During a redirect there can be two links. The one still opening is dropped quietly,
            // and the established one below reports the close.
            if (pending_) pending_->Close(reason, true);
            pending_.reset();
            if (link_) return link_->Close(reason, false);
            // Without an established link nothing else would report the end of this attempt.
            Report(RoomLinkEvent{RoomLinkEvent::Kind::Closed, id_, std::nullopt, reason});
        });
    }

    std::deque<RoomLinkEvent> Take() {
        std::lock_guard lock(mutex_);
        std::deque<RoomLinkEvent> out;
        // Swapping empties the inbox in one step, so the network thread waits for the lock only
        // briefly.
        out.swap(inbox_);
        return out;
    }

  private:
    void Report(RoomLinkEvent in) {
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(in));
    }

    std::chrono::milliseconds Timeout() const {
        // Fractions of a second count: 3.0 gives 3000 ms and 0.25 gives 250 ms.
        return std::chrono::milliseconds(static_cast<int>(settings_.connectTimeoutSec * 1000));
    }

    // Opens a link and calls done with it, or with nullptr and the error. `secure`: over TLS, with the
    // certificate checked.
    void Open(const std::string& host, int port, bool secure,
              std::function<void(std::shared_ptr<Link>, const std::string&)> done) {
        std::shared_ptr<Link> link;
        if (secure) {
            link = std::make_shared<WsLink<beast::ssl_stream<beast::tcp_stream>>>(
                io_, settings_.heartbeatTimeoutSec, tls_);
        } else {
            link = std::make_shared<WsLink<beast::tcp_stream>>(io_, settings_.heartbeatTimeoutSec, nullptr);
        }
        pending_ = link;
        const auto id = id_;
        link->Open(host, port, Timeout(), [this, link, id, done](const std::string& error) {
            // The result counts only for the same connection, with no close asked for, and while
            // this is still the latest link being opened. A link that fails the test is released
            // with its last handler.
            if (id != id_ || closeRequested_ || pending_ != link) return;
            // Cleared before `done`, which may open the next link at once and set pending_ anew.
            pending_.reset();
            done(error.empty() ? link : nullptr, error);
        });
    }

    void TryPrimary() {
        Open(settings_.host, settings_.port, settings_.tls,
             [this](std::shared_ptr<Link> link, const std::string& error) {
                 if (link) return Established(link);
                 // Kept for the fallbacks, so their failures also name the server that was asked
                 // for first.
                 primaryError_ = std::string("no room server at ") + (settings_.tls ? "wss://" : "") +
                                 settings_.host + ":" + std::to_string(settings_.port) + " (" + error + ")";
                 // The embedded server speaks plain WebSocket: a player who asked for TLS never ends up
                 // there.
                 if (!settings_.startEmbedded || settings_.tls) return Failed(primaryError_);
                 if (!IsLoopbackHost(settings_.host)) return TryEmbedded(false);
                 StartEmbedded();
             });
    }

    // A server on loopback at the same port: perhaps one another instance of the game started.
    void TryEmbedded(bool started) {
        Open("127.0.0.1", settings_.port, false,
             [this, started](std::shared_ptr<Link> link, const std::string& error) {
                 if (link) return Established(link);
                 // The first look fails at once when nobody is there; only after starting a server
                 // is it worth trying again until the deadline.
                 if (!started) return StartEmbedded();
                 // Tested after a failed try, so at least one is made, and the last may end past
                 // the deadline.
                 if (std::chrono::steady_clock::now() > embeddedDeadline_) {
                     return Failed(primaryError_ + "; the embedded server did not answer (" + error + ")");
                 }
                 retry_.expires_after(kEmbeddedRetry);
                 retry_.async_wait([this, id = id_](beast::error_code ec) {
                     // Cancelling does not recall a handler already queued with success, so the id
                     // and the close request are checked too.
                     if (!ec && id == id_ && !closeRequested_) TryEmbedded(true);
                 });
             });
    }

    void StartEmbedded() {
        const std::string exe = FindServerExecutable(settings_.serverExecutable);
        if (exe.empty()) return Failed(primaryError_ + "; no bubbles-server program to start");
        std::string error;
        if (!StartDetachedServer(exe, settings_.port, settings_.embeddedIdleExitSec, EmbeddedServerLogPath(),
                                 error)) {
            return Failed(primaryError_ + "; " + error);
        }
        // The time runs from the successful start of the program, and the first try follows
        // without a pause.
        embeddedDeadline_ = std::chrono::steady_clock::now() + kEmbeddedStartWait;
        TryEmbedded(true);
    }

    void Failed(const std::string& reason) {
        Report(RoomLinkEvent{RoomLinkEvent::Kind::Closed, id_, std::nullopt, reason});
    }

    // link_ is set first because the callbacks from Listen() compare against it. Opened is queued
    // before reading starts, so it comes ahead of every message, and the hello is the first frame
    // on the link.
    void Established(const std::shared_ptr<Link>& link) {
        link_ = link;
        Report(RoomLinkEvent{RoomLinkEvent::Kind::Opened, id_, std::nullopt, {}});
        Listen(link);
        link->Write(hello_);
    }

    void Listen(const std::shared_ptr<Link>& link) {
        const auto id = id_;
        // The link owns these callbacks, so they hold it weakly; a shared pointer would make a
        // cycle that keeps it alive.
        link->StartReading(
            [this, id, weak = std::weak_ptr<Link>(link)](net::Message&& m) {
                if (id != id_ || weak.lock() != link_) return;
                OnMessage(std::move(m));
            },
            [this, id, weak = std::weak_ptr<Link>(link)](const std::string& reason) {
                if (id != id_) return;
                // A link replaced by a redirect may still end later, and that must not close the
                // connection the game is using.
                if (auto l = weak.lock(); l && l != link_) return;
                link_.reset();
                Report(RoomLinkEvent{RoomLinkEvent::Kind::Closed, id, std::nullopt, reason});
            });
    }

    void OnMessage(net::Message&& m) {
        if (auto* r = std::get_if<net::Redirect>(&m)) return FollowRedirect(*r);
        if (redirectOp_) {
            // The first answer from the node we were sent to: its welcome is not news to the game, and its
            // verdict answers the operation the game asked for.
            if (std::holds_alternative<net::Welcome>(m)) return;
            // The new node was sent a plain join by name. If the game had asked for a random room,
            // a failure must come back as the failure of JoinRandom, or the client could not match
            // it to its request.
            if (auto* f = std::get_if<net::OperationFailed>(&m)) f->operation = *redirectOp_;
            if (std::holds_alternative<net::OperationFailed>(m) ||
                std::holds_alternative<net::JoinedRoom>(m)) {
                // The verdict ends the redirect; messages after it pass through unchanged, as do
                // other kinds that arrive before it.
                redirectOp_.reset();
            }
        }
        Report(RoomLinkEvent{RoomLinkEvent::Kind::Message, id_, std::move(m), {}});
    }

    // The room lives on another node: move there, keeping the game's connection as it sees it.
    void FollowRedirect(const net::Redirect& r) {
        // Copied because the message is gone by the time the new link opens. The old link stays up
        // meanwhile.
        const auto op = r.operation;
        const auto room = r.roomName;
        // Another node of the same deployment: spoken to as securely as the first.
        Open(r.host, r.port, settings_.tls,
             [this, op, room](std::shared_ptr<Link> link, const std::string& error) {
                 if (!link) {
                     // An unreachable node is answered as a failed operation, not a closed
                     // connection: NoMatchFound for a random join, RoomNotFound for the rest. The
                     // game keeps its old link and can ask again.
                     const auto code = op == net::RoomOperation::JoinRandom ? net::FailureCode::NoMatchFound
                                                                            : net::FailureCode::RoomNotFound;
                     Report(RoomLinkEvent{
                         RoomLinkEvent::Kind::Message,
                         id_,
                         net::Message{net::OperationFailed{op, code, "room's node unreachable: " + error}},
                         {}});
                     return;
                 }
                 auto old = link_;
                 link_ = link;
                 redirectOp_ = op;
                 // Quiet, and after link_ has changed, so the game sees neither a Closed nor a
                 // second Opened for the move.
                 if (old) old->Close("moved to another node", true);
                 Listen(link);
                 link->Write(hello_);
                 // Queued right behind the hello without waiting for the welcome, which
                 // OnMessage() swallows.
                 if (auto frame = net::Encode(net::JoinRoom{room})) link->Write(std::move(*frame));
             });
    }

    // Declared before the timer, the guard and the links, which use it and so must be destroyed
    // first.
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::steady_timer retry_;
    std::thread thread_;
    // Guards inbox_ alone, the one member that both threads touch.
    std::mutex mutex_;
    std::deque<RoomLinkEvent> inbox_;

    std::uint64_t id_ = 0;
    RoomServiceSettings settings_;
    std::shared_ptr<ssl::context> tls_;  // with settings_.tls
    // Kept after the first use, because each node a redirect leads to needs it again.
    std::string hello_;
    std::shared_ptr<Link> link_;
    // The link being opened. During a redirect link_ still carries the traffic beside it.
    std::shared_ptr<Link> pending_;
    bool closeRequested_ = false;
    std::string closeReason_;
    std::string primaryError_;
    std::chrono::steady_clock::time_point embeddedDeadline_;
    // The operation the game asked for, held from the move to a new node until that node's
    // verdict.
    std::optional<net::RoomOperation> redirectOp_;
};

RoomLink::RoomLink() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
RoomLink::~RoomLink() = default;

// Returns at once, like Send() and Close(); the outcome arrives later through Take().
void RoomLink::Connect(std::uint64_t id, RoomServiceSettings settings, std::string hello) {
    impl_->Connect(id, std::move(settings), std::move(hello));
}

void RoomLink::Send(std::uint64_t id, std::string frame) { impl_->Send(id, std::move(frame)); }

void RoomLink::Close(std::uint64_t id, std::string reason) { impl_->Close(id, std::move(reason)); }

std::deque<RoomLinkEvent> RoomLink::Take() { return impl_->Take(); }

}  // namespace platform
