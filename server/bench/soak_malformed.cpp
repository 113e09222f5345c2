#include "soak_malformed.h"

namespace soak {

namespace asio = boost::asio;
namespace net = platform::net;
using asio::ip::tcp;
using std::chrono::milliseconds;

namespace {

// The result of Encode is dereferenced without a test, so pass only messages that can be encoded.
std::string Frame(const net::Message& m) { return *net::Encode(m); }

// Takes the text up to the first CRLF. A reply without one is cut to 60 characters, so stray
// binary can't swamp the report, and an empty reply gives an empty string.
std::string FirstLine(const std::string& reply) {
    const auto end = reply.find("\r\n");
    return reply.substr(0, end == std::string::npos ? std::min<std::size_t>(reply.size(), 60) : end);
}

// The cast drops the fraction: 12.9 becomes "12 ms".
std::string Ms(double ms) { return std::to_string(static_cast<long>(ms)) + " ms"; }

}  // namespace

MalformedRunner::MalformedRunner(Context& ctx, bool quick)
    : ctx_(ctx), quick_(quick), deadline_(ctx.io), pause_(ctx.io) {
    // Each row holds the name, the deadline in seconds, the slow flag and the method to run. The
    // name is also the key under which Done finds the outcome, so it has to be unique.
    kinds_ = {
        {"garbage bytes instead of HTTP", 5, false, &MalformedRunner::GarbageBytes},
        {"garbage frame", 5, false, &MalformedRunner::GarbageFrame},
        {"oversized frame (64 KiB)", 5, false, &MalformedRunner::OversizedFrame},
        {"oversized HTTP header (64 KiB)", 5, false, &MalformedRunner::OversizedHeader},
        {"oversized account body (64 MiB announced)", 5, false, &MalformedRunner::OversizedBody},
        {"invalid JSON in a text frame", 5, false, &MalformedRunner::InvalidJsonText},
        {"invalid JSON to the account service", 5, false, &MalformedRunner::InvalidJsonAccount},
        {"broken WebSocket framing", 5, false, &MalformedRunner::BrokenFraming},
        {"call before Hello", 5, false, &MalformedRunner::CallBeforeHello},
        {"second Hello", 5, false, &MalformedRunner::SecondHello},
        {"call outside a room", 5, false, &MalformedRunner::CallOutsideRoom},
        {"server message from a client", 5, false, &MalformedRunner::ServerKindFromClient},
        {"unknown method in a room", 5, false, &MalformedRunner::UnknownMethod},
        {"wrong argument types in a room", 5, false, &MalformedRunner::WrongArgumentTypes},
        {"flood of 200 messages", 5, false, &MalformedRunner::Flood},
        {"silent after the handshake", 20, true, &MalformedRunner::SilentAfterHandshake},
        {"slow request (a byte a second)", 45, true, &MalformedRunner::SlowRequest},
        {"half-open: stops reading in a room", 45, true, &MalformedRunner::HalfOpen},
        {"stalled, then a garbage frame", 45, true, &MalformedRunner::StalledThenGarbage},
    };
    // Quick mode drops the four rows that wait for a server timeout and keeps the other fifteen.
    if (quick_) std::erase_if(kinds_, [](const Kind& k) { return k.slow; });
}

void MalformedRunner::Start() { RunNext(); }

// Done empties both lists, so between two runs this gives 0.
int MalformedRunner::OpenConnections() const {
    int n = 0;
    for (const auto& s : sockets_) n += s->open() ? 1 : 0;
    for (const auto& r : raws_) n += r->is_open() ? 1 : 0;
    return n;
}

void MalformedRunner::RunNext() {
    if (stopping_ || kinds_.empty()) {
        running_ = false;
        return;
    }
    const Kind& kind = kinds_[next_];
    running_ = true;
    // Raised before the deadline and the kind's callbacks are set up, because they copy it to
    // recognise their own run.
    ++attempt_;
    startedAt_ = std::chrono::steady_clock::now();
    deadline_.expires_after(std::chrono::seconds(kind.deadlineSec));
    // Done cancels this wait, which then arrives with an error and is ignored. If the deadline
    // really passes, the run counts as not handled, whatever the client was still waiting for.
    deadline_.async_wait([this, attempt = attempt_, secs = kind.deadlineSec](boost::system::error_code ec) {
        if (!ec && Current(attempt)) Done(false, "still open after " + std::to_string(secs) + " s");
    });
    (this->*kind.run)();
}

void MalformedRunner::Done(bool handled, const std::string& how) {
    if (!running_) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt_).count();
    const Kind& kind = kinds_[next_];
    auto it =
        std::find_if(outcomes_.begin(), outcomes_.end(), [&](const auto& o) { return o.first == kind.name; });
    // Outcomes are found by name and added on a kind's first run, so later rounds through the
    // table add to the same entry.
    if (it == outcomes_.end()) it = outcomes_.insert(outcomes_.end(), {kind.name, {}});
    auto& o = it->second;
    ++o.runs;
    if (handled) ++o.handled;
    // Failed runs count here too: a kind that hits its 5 s deadline shows about 5000 ms as its
    // slowest.
    o.slowestMs = std::max(o.slowestMs, ms);
    o.last = how + " after " + Ms(ms);
    if (!handled) ctx_.stats.Error("malformed client '" + kind.name + "' not dealt with: " + how);
    deadline_.cancel();
    for (auto& s : sockets_) s->Abort(false);
    // Closing a socket makes its pending operations complete with an error. Their handlers hold
    // their own shared pointers, so the objects outlive the clear() below until those handlers
    // have run.
    for (auto& r : raws_) {
        boost::system::error_code ignored;
        r->close(ignored);
    }
    for (auto& t : timers_) t->cancel();
    sockets_.clear();
    raws_.clear();
    timers_.clear();
    running_ = false;
    // Wraps round to the first kind: with all 19 in the table, index 18 is followed by 0.
    next_ = (next_ + 1) % kinds_.size();
    // running_ is already false at this point, so after Stop the runner turns idle without another
    // pause.
    if (stopping_) return;
    running_ = true;  // the pause belongs to the run
    pause_.expires_after(milliseconds(300));
    // If Stop is called during the pause, RunNext still gets its turn, sees stopping_ and starts
    // nothing.
    pause_.async_wait([this](boost::system::error_code ec) {
        running_ = false;
        if (!ec) RunNext();
    });
}

// The entry in sockets_ is what the runner owns; the handlers hold only weak pointers. The caller
// still has to open the connection, after storing it where its handlers will look it up.
std::shared_ptr<Connection> MalformedRunner::NewConnection(Connection::Handlers h) {
    auto c = std::make_shared<Connection>(ctx_.io, std::move(h));
    sockets_.push_back(c);
    return c;
}

// Connects, starts reading, then writes the bytes, either at once or as a trickle when
// bytesPerStep is above 0. The run is settled by the end of reading, not of writing: `done` gets
// all that came back and a text saying how it ended. A server that neither answers nor closes is
// left to the deadline.
void MalformedRunner::Raw(std::string bytes,
                          std::function<void(const std::string& reply, const std::string& end)> done,
                          int bytesPerStep, int stepMs) {
    auto socket = std::make_shared<tcp::socket>(ctx_.io);
    raws_.push_back(socket);
    auto reply = std::make_shared<std::string>();
    auto payload = std::make_shared<std::string>(std::move(bytes));
    auto finished = std::make_shared<bool>(false);
    // Both a failed connect and the end of reading come through here; the shared flag lets `done`
    // run once at most.
    auto finish = [this, attempt = attempt_, reply, done, finished](const std::string& end) {
        if (*finished || !Current(attempt)) return;
        *finished = true;
        done(*reply, end);
    };
    socket->async_connect(ctx_.server, [this, socket, reply, payload, finish, bytesPerStep, stepMs,
                                        attempt = attempt_](boost::system::error_code ec) {
        if (!Current(attempt)) return;
        if (ec) return finish("connect: " + ec.message());
        // Read whatever comes back until the server closes.
        auto buffer = std::make_shared<std::array<char, 4096>>();
        // The function holds a shared pointer to itself, so that it lives on between reads. The
        // read error that ends the loop also has to release it.
        auto readLoop = std::make_shared<std::function<void()>>();
        *readLoop = [socket, buffer, reply, finish, readLoop] {
            socket->async_read_some(asio::buffer(*buffer), [socket, buffer, reply, finish, readLoop](
                                                               boost::system::error_code e, std::size_t n) {
                if (e) {
                    // An orderly close by the server arrives as eof; any other error, such as a
                    // reset, keeps its own message.
                    finish(e == asio::error::eof ? "closed by server" : "read: " + e.message());
                    *readLoop = nullptr;  // breaks the cycle
                    return;
                }
                // The size is tested before the append, so a reply can reach 65535 + 4096 = 69631
                // bytes. What comes after that is still read, because the loop has to go on to
                // notice the close.
                if (reply->size() < 65536) reply->append(buffer->data(), n);
                (*readLoop)();
            });
        };
        (*readLoop)();
        if (bytesPerStep <= 0) {
            // async_write doesn't copy the buffer, so the handler holds the payload until the
            // write is over. Its error is ignored, as the read loop reports how the connection
            // ended.
            asio::async_write(*socket, asio::buffer(*payload),
                              [payload](boost::system::error_code, std::size_t) {});
            return;
        }
        // A trickle: a few bytes, a pause, and so on.
        auto timer = std::make_shared<asio::steady_timer>(ctx_.io);
        // Listed so that Done can cancel the wait; the cancelled handler then clears `step`, which
        // also holds itself.
        timers_.push_back(timer);
        auto at = std::make_shared<std::size_t>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [socket, payload, timer, at, step, bytesPerStep, stepMs] {
            // After the last byte the trickle stops but the socket stays open, and the read loop
            // goes on waiting for the server.
            if (*at >= payload->size() || !socket->is_open()) {
                *step = nullptr;
                return;
            }
            // The last chunk may be shorter: 10 bytes in steps of 4 go out as 4, 4 and 2.
            const std::size_t n = std::min<std::size_t>(bytesPerStep, payload->size() - *at);
            boost::system::error_code e;
            // This write is synchronous and holds up the io thread until the chunk is taken, so
            // the steps should stay small.
            asio::write(*socket, asio::buffer(payload->data() + *at, n), e);
            *at += n;
            if (e) {
                *step = nullptr;
                return;
            }
            timer->expires_after(milliseconds(stepMs));
            timer->async_wait([step](boost::system::error_code e2) {
                if (!e2 && *step)
                    (*step)();
                else
                    *step = nullptr;
            });
        };
        (*step)();
    });
}

// Sends the frames as soon as the handshake is done or, with joinFirst, once the client is in a
// room of its own. The verdict then comes from the closed handler alone. rawBytes wins over text
// and goes past the WebSocket framing.
void MalformedRunner::Socket(std::vector<std::string> frames, int wantCode, bool text, bool rawBytes,
                             bool joinFirst) {
    auto shared = std::make_shared<std::vector<std::string>>(std::move(frames));
    // The handlers are made before the connection exists, so they share this holder, which is
    // filled in later. It is weak because the connection owns the handlers, and a strong pointer
    // would keep both alive for good.
    auto conn = std::make_shared<std::weak_ptr<Connection>>();
    auto sendAll = [shared, conn, text, rawBytes] {
        auto c = conn->lock();
        if (!c) return;
        for (auto& f : *shared) {
            if (rawBytes)
                c->SendRawBytes(f);
            else
                c->SendFrame(f, text);
        }
    };
    // The serial number gives each run a new room name, so CreateRoom can't collide with the room
    // of an earlier round.
    const std::string room = "soak-bad-" + std::to_string(++serial_);
    Connection::Handlers h;
    h.opened = [conn, sendAll, joinFirst, room] {
        if (!joinFirst) return sendAll();
        if (auto c = conn->lock()) {
            c->Send(net::Hello{"bubbles", "soak", "bad"});
            c->Send(net::CreateRoom{room, 2, true, false});
        }
    };
    h.message = [sendAll, joinFirst](net::Message& m) {
        // Waiting for JoinedRoom makes sure the server judges the frames as calls within a room,
        // not as calls outside one.
        if (joinFirst && std::holds_alternative<net::JoinedRoom>(m)) sendAll();
    };
    h.closed = [this, attempt = attempt_, wantCode](const CloseInfo& info) {
        if (!Current(attempt)) return;
        // A close frame, or the socket failing under a read or a write: the server has let it go. (A
        // frame too large is refused before it has all arrived, so the rest meets a closed socket.)
        const bool closedByServer = info.why == "closed by server" || info.why.rfind("read: ", 0) == 0 ||
                                    info.why.rfind("write: ", 0) == 0;
        // With wantCode 1008 a close with 1008 passes, while another code or a bare reset fails.
        // With 0 either will do, as long as the server ended it.
        const bool handled = closedByServer && (wantCode == 0 || info.code == wantCode);
        std::string how =
            info.code ? "closed " + std::to_string(info.code) + " '" + info.reason + "'" : info.why;
        Done(handled, how);
    };
    auto c = NewConnection(std::move(h));
    *conn = c;
    // Opened only after the holder is filled, since the opened handler finds its connection there.
    c->Open(ctx_.server);
}

void MalformedRunner::GarbageBytes() {
    std::string bytes(4096, '\0');
    for (auto& b : bytes) b = static_cast<char>(ctx_.Random(0, 255));
    bytes[0] = '\x16';  // no HTTP method starts so
    // The server may answer with an error or just close; only an accepted upgrade (101) counts
    // against it.
    Raw(bytes, [this](const std::string& reply, const std::string& end) {
        Done(reply.rfind("HTTP/1.1 101", 0) != 0,
             end + (reply.empty() ? "" : ", answered " + FirstLine(reply)));
    });
}

void MalformedRunner::OversizedHeader() {
    // The filler value alone is 65536 bytes, and the upgrade headers come after it, so a server
    // has to take in the whole filler before it could see them.
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + std::string(65536, 'a') +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
    Raw(request, [this](const std::string& reply, const std::string& end) {
        Done(reply.rfind("HTTP/1.1 101", 0) != 0,
             end + (reply.empty() ? "" : ", answered " + FirstLine(reply)));
    });
}

void MalformedRunner::OversizedBody() {
    const std::string request =
        "POST /v1/token HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 67108864\r\n\r\n";  // refused on the header alone: no body bytes to leave unread
    Raw(request, [this](const std::string& reply, const std::string& end) {
        // Unlike the cases above, silence isn't enough here: the reply has to begin with a 413.
        Done(reply.rfind("HTTP/1.1 413", 0) == 0, "answered " + FirstLine(reply) + ", then " + end);
    });
}

void MalformedRunner::InvalidJsonAccount() {
    // The JSON breaks off after the colon, but Content-Length gives the 17 bytes really sent. The
    // request is therefore complete as HTTP and wrong only as JSON. Asking for "Connection: close"
    // matters, because Raw reports only when the connection ends.
    const std::string body = "{\"refreshToken\": ";
    const std::string request =
        "POST /v1/token HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Connection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    Raw(request, [this](const std::string& reply, const std::string& end) {
        Done(reply.rfind("HTTP/1.1 400", 0) == 0, "answered " + FirstLine(reply) + ", then " + end);
    });
}

// The request is 148 bytes long, so at one byte a second it would need well over two minutes. When
// the 45 s deadline comes it is still in its third line, and the server has to give up on it by
// then.
void MalformedRunner::SlowRequest() {
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    Raw(
        request,
        [this](const std::string& reply, const std::string& end) {
            Done(reply.rfind("HTTP/1.1 101", 0) != 0,
                 end + (reply.empty() ? "" : ", answered " + FirstLine(reply)));
        },
        1, 1000);
}

void MalformedRunner::GarbageFrame() {
    std::string frame(200, '\0');
    for (auto& b : frame) b = static_cast<char>(ctx_.Random(0, 255));
    // Set after the random fill, as a random first byte could happen to be the valid version.
    frame[0] = '\xEE';  // no version of ours
    Socket({frame}, 1008);
}

void MalformedRunner::InvalidJsonText() { Socket({"{\"kind\": \"Hello\", \"roomType\": "}, 1008, true); }

// The first two bytes are a valid version and message kind, so the start of the frame gives no
// reason to refuse it. Any close will do, since the socket may fail during the write before a
// close code gets through.
void MalformedRunner::OversizedFrame() {
    std::string frame(64 * 1024, 'x');
    frame[0] = static_cast<char>(net::kProtocolVersion);
    frame[1] = static_cast<char>(net::MessageKind::RpcCall);
    Socket({frame}, 0);
}

void MalformedRunner::BrokenFraming() {
    // A client frame must be masked; this one is not.
    Socket({std::string("\x82\x05hello", 7)}, 0, false, true);
}

// The call itself is well formed, so the missing Hello is what has to get it refused with 1008,
// the WebSocket code for a policy violation.
void MalformedRunner::CallBeforeHello() {
    Socket({Frame(net::RpcCall{net::RpcTarget::Others, 1, "Send", {}})}, 1008);
}

void MalformedRunner::SecondHello() {
    const auto hello = Frame(net::Hello{"bubbles", "soak", "bad"});
    Socket({hello, hello}, 1008);
}

void MalformedRunner::CallOutsideRoom() {
    // The Hello comes first, so that the missing room is the only thing wrong with the call.
    Socket({Frame(net::Hello{"bubbles", "soak", "bad"}),
            Frame(net::RpcCall{net::RpcTarget::Others, 1, "Send", {}})},
           1008);
}

// Welcome is what a client gets in answer to its Hello; here the client sends one itself.
void MalformedRunner::ServerKindFromClient() {
    Socket({Frame(net::Hello{"bubbles", "soak", "bad"}), Frame(net::Welcome{1, "bad", "node"})}, 1008);
}

void MalformedRunner::UnknownMethod() {
    Socket({Frame(net::RpcCall{net::RpcTarget::All, 1, "DropTables", {}})}, 1008, false, false, true);
}

// The soak's players send this call with two floats. Two strings keep the count right and leave
// only the types wrong.
void MalformedRunner::WrongArgumentTypes() {
    Socket(
        {Frame(net::RpcCall{net::RpcTarget::All, 2, "TryTapBubble", {std::string("x"), std::string("y")}})},
        1008, false, false, true);
}

void MalformedRunner::Flood() {
    std::vector<std::string> frames = {Frame(net::Hello{"bubbles", "soak", "bad"})};
    // With the Hello, 201 frames are handed over in one go, without waiting for an answer.
    for (int i = 0; i < 200; ++i) frames.push_back(Frame(net::LeaveLobby{}));
    Socket(frames, 1008);
}

// With no frames to send, the client just waits; the server has to close with 1008 on its own
// within 20 s.
void MalformedRunner::SilentAfterHandshake() { Socket({}, 1008); }

void MalformedRunner::HalfOpen() { Stalled(false); }

void MalformedRunner::StalledThenGarbage() { Stalled(true); }

// A well-behaved client opens a room and sends big calls; the other member stops reading (a hung game, a
// half-open connection). The server must drop the stalled one and keep the sender.
void MalformedRunner::Stalled(bool garbageLater) {
    const std::string room = "soak-stall-" + std::to_string(++serial_);
    auto partner = std::make_shared<std::weak_ptr<Connection>>();
    auto stalled = std::make_shared<std::weak_ptr<Connection>>();
    auto stalledActor = std::make_shared<std::int32_t>(0);
    const auto attempt = attempt_;

    Connection::Handlers s;
    s.opened = [stalled, room] {
        if (auto c = stalled->lock()) {
            c->Send(net::Hello{"bubbles", "soak", "stalled"});
            c->Send(net::JoinRoom{room});
        }
    };
    s.message = [stalled](net::Message& m) {
        if (std::holds_alternative<net::JoinedRoom>(m))
            if (auto c = stalled->lock()) c->StopReading();
    };
    s.closed = [](const CloseInfo&) {};

    auto startFlood = [this, partner, stalled, garbageLater, attempt] {
        auto timer = std::make_shared<asio::steady_timer>(ctx_.io);
        timers_.push_back(timer);
        auto ticks = std::make_shared<int>(0);
        auto tick = std::make_shared<std::function<void()>>();
        *tick = [this, timer, ticks, tick, partner, stalled, garbageLater, attempt] {
            if (!Current(attempt)) {
                *tick = nullptr;
                return;
            }
            if (auto p = partner->lock()) {
                p->Send(net::RpcCall{net::RpcTarget::Others, 3, "SendProfile", {std::string(12000, 'p')}});
            }
            if (garbageLater && ++*ticks == 60) {
                if (auto c = stalled->lock()) c->SendFrame(std::string(50, '\xEE'));
            }
            timer->expires_after(milliseconds(50));  // 20 calls a second, within the rate limit
            timer->async_wait([tick](boost::system::error_code e) {
                if (!e && *tick)
                    (*tick)();
                else
                    *tick = nullptr;
            });
        };
        (*tick)();
    };

    Connection::Handlers p;
    p.opened = [partner, room] {
        if (auto c = partner->lock()) {
            c->Send(net::Hello{"bubbles", "soak", "sender"});
            c->Send(net::CreateRoom{room, 2, true, false});
        }
    };
    p.message = [this, stalled, stalledActor, startFlood, attempt, s, garbageLater](net::Message& m) mutable {
        if (!Current(attempt)) return;
        if (std::holds_alternative<net::JoinedRoom>(m)) {
            auto c = NewConnection(std::move(s));
            c->SetSmallReceiveBuffer();
            *stalled = c;
            c->Open(ctx_.server);
        } else if (auto* e = std::get_if<net::PlayerEntered>(&m)) {
            *stalledActor = e->player.actor;
            startFlood();
        } else if (auto* left = std::get_if<net::PlayerLeft>(&m)) {
            if (left->actor == *stalledActor) Done(true, "dropped (the other member heard PlayerLeft)");
        } else if (auto* d = std::get_if<net::RpcDelivery>(&m)) {
            if (d->sender == 0 && d->method == "PlayerAway")
                Done(true, "dropped (the other member heard PlayerAway)");
        } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
            // The room directory away (Redis restarting): the room is made again a moment later.
            if (f->code != net::FailureCode::ServerBusy) return Done(false, "the room failed: " + f->message);
            auto retry = std::make_shared<asio::steady_timer>(ctx_.io);
            timers_.push_back(retry);
            retry->expires_after(milliseconds(500));
            retry->async_wait([this, attempt, garbageLater](boost::system::error_code ec) {
                if (!ec && Current(attempt)) Stalled(garbageLater);
            });
        }
    };
    p.closed = [this, attempt](const CloseInfo& info) {
        if (Current(attempt)) Done(false, "the well-behaved member lost its connection: " + info.why);
    };
    auto c = NewConnection(std::move(p));
    *partner = c;
    c->Open(ctx_.server);
}

}  // namespace soak
