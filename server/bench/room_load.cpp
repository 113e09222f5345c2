// Load generator for bubbles-server: opens N two-player rooms on loopback and relays remote calls at a
// fixed rate per room, then prints connections, calls per second, relay latency percentiles and the
// server's CPU and memory. The work is split over several processes (each may hold only so many sockets).
//
//   bubbles-room-load --port P --server-pid PID --rooms 5000 --rate 4 --seconds 20 --processes 4
//
// The server must host the "bench" room type of server/bench/bench_rooms.json.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/wire/room_protocol.h"
#include "proc_stat.h"
#include "target_options.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = platform::net;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using bench::NowNs;
using bench::ProcStat;
using bench::ReadProc;

namespace {

// Measures how fast a room server relays calls between two players. main forks worker processes
// and talks to each over three pipes: ready, go and out. A Worker runs its block of rooms on a
// single-threaded Asio loop; it opens a Conn for the creator, then one for the second player once
// the creator has joined. main releases the load after hearing from the workers, so set-up does
// not disturb the measurement. A call carries its send time, and the receiving Conn hands that to
// its Worker, which collects latencies until the window closes. main then merges and sorts them
// for the percentiles.
struct Options {
    std::string host = "127.0.0.1";
    int port = 7350;
    int serverPid = 0;
    int rooms = 100;
    double rate = 4.0;  // calls per second per room
    int seconds = 10;
    int warmup = 3;
    int processes = 1;
    int setupParallel = 64;  // rooms being set up at once, per process
    bool colyseus = false;   // speak to the Colyseus relay room of bench/colyseus instead
};

// A Colyseus ROOM_DATA frame "Ping" whose message is the send time as a decimal string.
std::string ColyseusPing(std::int64_t ns) {
    const std::string digits = std::to_string(ns);
    std::string f;
    f.push_back(13);
    f.push_back(static_cast<char>(0xa0 | 4));
    f.append("Ping");
    // The length shares a byte with the string tag and has five bits, so up to 31 characters fit;
    // a 64-bit count has at most 19 digits. Seven digits would give 0xa7, just as "Ping" gives
    // 0xa4.
    f.push_back(static_cast<char>(0xa0 | digits.size()));
    f.append(digits);
    return f;
}

// The send time out of a relayed Colyseus "Ping", or -1.
std::int64_t ColyseusPingTime(std::string_view f) {
    // Seven bytes are the least that hold the code, the tagged name and the tag of the text. The
    // size is tested first because the reads after it go as far as f[6].
    if (f.size() < 7 || static_cast<unsigned char>(f[0]) != 13 ||
        static_cast<unsigned char>(f[1]) != (0xa0 | 4) || f.substr(2, 4) != "Ping")
        return -1;
    const auto tag = static_cast<unsigned char>(f[6]);
    std::size_t len = 0, at = 7;
    // Two tags are understood: a short one with the length in its low five bits, and 0xd9 with the
    // length in a byte of its own, which moves the text from offset 7 to 8. A tag of 0xb3 gives
    // 0x13, so 19 digits follow.
    if ((tag & 0xe0) == 0xa0) {
        len = tag & 0x1f;
    } else if (tag == 0xd9 && f.size() > 7) {
        len = static_cast<unsigned char>(f[7]);
        at = 8;
    } else {
        return -1;
    }
    // A length that runs past the frame is refused; substr would quietly return fewer digits, and
    // so a wrong time.
    if (f.size() < at + len) return -1;
    return std::stoll(std::string(f.substr(at, len)));
}

class Worker;

// One player's connection. The handlers of pending operations hold a shared_ptr to it, so it must
// already belong to a shared_ptr when Start or Send is called. Its state needs no lock because one
// thread runs the Worker's loop.
class Conn : public std::enable_shared_from_this<Conn> {
  public:
    Conn(asio::io_context& io, Worker& w, int room, bool creator)
        : ws_(io), worker_(w), room_(room), creator_(creator) {}
    void Start(const tcp::endpoint& ep);
    // Beast allows one write at a time on a WebSocket stream, so a frame sent during a write waits
    // its turn, and frames leave in the order of the Send calls.
    void Send(std::string frame) {
        queue_.push_back(std::move(frame));
        if (!writing_) WriteNext();
    }
    bool failed = false;

  private:
    void Read();
    // Writes the front frame and calls itself from the completion until the queue is empty. The
    // frame stays queued during the write because the buffer points into it; push_back on a deque
    // leaves references to its elements valid, so Send may add more meanwhile. After an error
    // writing_ stays true and no further write starts.
    void WriteNext() {
        if (queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return self->Fail("write: " + ec.message());
                            self->queue_.pop_front();
                            self->WriteNext();
                        });
    }
    void Fail(const std::string& why);
    void OnMessage(net::Message& m);
    void OnColyseusFrame(std::string_view f);
    void Matchmake(const tcp::endpoint& ep);
    void OpenSocket(const tcp::endpoint& ep, const std::string& target);

    beast::http::request<beast::http::string_body> request_;
    beast::http::response<beast::http::string_body> response_;
    std::shared_ptr<beast::tcp_stream> http_;

    websocket::stream<beast::tcp_stream> ws_;
    // Takes the HTTP answer first and the WebSocket frames later, so Matchmake has to empty it
    // before the socket is read.
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    Worker& worker_;
    int room_;
    bool creator_;
    bool writing_ = false;
};

// Runs one block of rooms in one process. Rooms are indexed from 0 here and first_ is added for
// names: with first_ at 1250, room 3 is called load-1253. The Options and the Worker must outlive
// the Conns' activity, as both are held by plain reference.
class Worker {
  public:
    Worker(const Options& o, int firstRoom, int roomCount)
        : o_(o), first_(firstRoom), count_(roomCount), rooms_(roomCount) {}

    // Sets up every room, reports readiness on `ready`, waits for a byte on `go`, runs the load and writes
    // the latencies (microseconds, u32 each) to `out`.
    int Run(int ready, int go, int out) {
        tcp::resolver resolver(io_);
        endpoint_ = *resolver.resolve(o_.host, std::to_string(o_.port)).begin();
        // Starts the first batch. OnJoined and OnFailed each start another room when one is
        // settled, so the server sees a steady number of set-ups instead of all rooms at once.
        for (int i = 0; i < std::min(o_.setupParallel, count_); ++i) SetUpNext();
        while (joinedRooms_ + failedRooms_ < count_) {
            io_.run_one();
        }
        // An F does not end the worker. It makes main return 1 at the end, while the load still
        // runs on the rooms that did join.
        const char r = failedRooms_ == 0 ? 'R' : 'F';
        if (write(ready, &r, 1) != 1) return 1;
        char g = 0;
        // The loop stands still during this read, so a worker that is ready early sends no calls
        // until main has heard from the others.
        if (read(go, &g, 1) != 1) return 1;
        // Every room sends at a fixed period, its two players taking turns, starting at a random phase.
        const auto period = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / o_.rate));
        // Seeded from the first room's number, so a run split the same way draws the same phases
        // again. Without phases the rooms would send in one burst per period, and the latency
        // would mostly show that burst.
        std::mt19937 rng(static_cast<unsigned>(first_ + 1));
        const auto start = Clock::now();
        recordFrom_ = start + std::chrono::seconds(o_.warmup);
        recordUntil_ = recordFrom_ + std::chrono::seconds(o_.seconds);
        for (int i = 0; i < count_; ++i) {
            auto t = std::make_shared<asio::steady_timer>(io_);
            const auto phase =
                std::chrono::nanoseconds(std::uniform_int_distribution<std::int64_t>(0, period.count())(rng));
            Tick(t, i, start + phase, period, 0);
        }
        io_.run_until(recordUntil_ + std::chrono::milliseconds(300));
        // main reads in this same order: sent, errors, the number of latencies, then the raw
        // values. Both ends are one program, so native sizes and byte order will do.
        const std::uint64_t header[2] = {sent_, static_cast<std::uint64_t>(errors_)};
        if (write(out, header, sizeof header) != sizeof header) return 1;
        const std::uint64_t n = latenciesUs_.size();
        if (write(out, &n, sizeof n) != sizeof n) return 1;
        const char* p = reinterpret_cast<const char*>(latenciesUs_.data());
        std::size_t left = latenciesUs_.size() * sizeof(std::uint32_t);
        // A pipe holds only so much until main reads from it, so a write may take just part of the
        // data; the next one goes on from there.
        while (left > 0) {
            const ssize_t w = write(out, p, left);
            if (w <= 0) return 1;
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        return 0;
    }

    // The second player cannot start earlier, because the room, and with Colyseus its id, does not
    // exist until the creator is in. The second player's join settles the room and frees a set-up
    // place.
    void OnJoined(int room, bool creator) {
        if (creator) {
            auto b = std::make_shared<Conn>(io_, *this, room, false);
            rooms_[room].b = b;
            b->Start(endpoint_);
            return;
        }
        ++joinedRooms_;
        SetUpNext();
    }
    // Before the measured window a failure belongs to the room: it is counted once even if both
    // players report it, and Tick then sends nothing there. From recordFrom_ on, a report counts
    // as a lost connection.
    void OnFailed(int room, const std::string& why) {
        // recordFrom_ is still zero during set-up, when the clock is already past it, so the first
        // comparison alone would take a set-up failure for a lost connection.
        if (Clock::now() < recordFrom_ || recordFrom_ == Clock::time_point{}) {
            if (!rooms_[room].failed) {
                rooms_[room].failed = true;
                ++failedRooms_;
                if (failedRooms_ <= 3) std::cerr << "room " << first_ + room << " failed: " << why << "\n";
                SetUpNext();
            }
            return;
        }
        ++errors_;
    }
    void OnCall(std::int64_t sentNs) {
        const auto now = Clock::now();
        // Goes by arrival, so a call sent at the very end of the warm-up counts if it arrives
        // inside the window.
        if (now < recordFrom_ || now > recordUntil_) return;
        // Whole microseconds: 1,234,567 ns becomes 1234. The floor of 0 keeps a negative
        // difference from wrapping to a huge unsigned number.
        latenciesUs_.push_back(
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, (NowNs() - sentNs) / 1000)));
    }
    std::string RoomName(int room) const { return "load-" + std::to_string(first_ + room); }
    bool Colyseus() const { return o_.colyseus; }
    std::string& ColyseusRoomId(int room) { return rooms_[room].colyseusRoomId; }

  private:
    void SetUpNext() {
        if (next_ >= count_) return;
        const int room = next_++;
        auto a = std::make_shared<Conn>(io_, *this, room, true);
        rooms_[room].a = a;
        a->Start(endpoint_);
    }

    // Waits until `at`, sends one call and arms itself for at + period. Adding to the planned time
    // instead of the current one keeps the rate from drifting, since a late tick is followed by a
    // shorter wait. The handler holds the timer, which is freed when the chain ends.
    void Tick(std::shared_ptr<asio::steady_timer> t, int room, Clock::time_point at,
              std::chrono::nanoseconds period, int turn) {
        t->expires_at(at);
        t->async_wait([this, t, room, at, period, turn](beast::error_code ec) {
            if (ec || Clock::now() > recordUntil_) return;
            auto& r = rooms_[room];
            // Even turns go to the creator and odd ones to the second player, so both directions
            // are measured.
            auto& sender = turn % 2 == 0 ? r.a : r.b;
            if (sender && !r.failed) {
                const std::int64_t ns = NowNs();
                if (o_.colyseus) {
                    sender->Send(ColyseusPing(ns));
                } else {
                    // The 64-bit time travels as two 32-bit arguments, high half first; OnMessage
                    // puts them together again.
                    auto frame = net::Encode(net::RpcCall{
                        net::RpcTarget::Others,
                        1,
                        "Ping",
                        {static_cast<std::int32_t>(ns >> 32), static_cast<std::int32_t>(ns & 0xFFFFFFFF)}});
                    sender->Send(std::move(*frame));
                }
                if (Clock::now() >= recordFrom_ && Clock::now() <= recordUntil_) ++sent_;
            }
            Tick(t, room, at + period, period, turn + 1);
        });
    }

    struct Room {
        std::shared_ptr<Conn> a, b;
        bool failed = false;
        std::string colyseusRoomId;
    };
    const Options& o_;
    int first_;
    int count_;
    asio::io_context io_;
    tcp::endpoint endpoint_;
    std::vector<Room> rooms_;
    int next_ = 0;
    int joinedRooms_ = 0;
    int failedRooms_ = 0;
    int errors_ = 0;
    std::uint64_t sent_ = 0;
    Clock::time_point recordFrom_{};
    Clock::time_point recordUntil_{};
    std::vector<std::uint32_t> latenciesUs_;
};

void Conn::Start(const tcp::endpoint& ep) {
    if (worker_.Colyseus()) return Matchmake(ep);
    OpenSocket(ep, "/");
}

// Colyseus seats a client over HTTP first, then the WebSocket takes the seat.
void Conn::Matchmake(const tcp::endpoint& ep) {
    namespace http = beast::http;
    http_ = std::make_shared<beast::tcp_stream>(ws_.get_executor());
    const std::string path =
        creator_ ? "/matchmake/create/relay" : "/matchmake/joinById/" + worker_.ColyseusRoomId(room_);
    // Request and response are members because the asynchronous steps use them after this method
    // has returned.
    request_ = {http::verb::post, path, 11};
    request_.set(http::field::host, "127.0.0.1");
    request_.set(http::field::content_type, "application/json");
    request_.body() = "{}";
    request_.prepare_payload();
    // One deadline for connect, write and read together, as it is not renewed between them.
    http_->expires_after(std::chrono::seconds(20));
    http_->async_connect(ep, [self = shared_from_this(), ep](beast::error_code ec) {
        if (ec) return self->Fail("matchmake connect: " + ec.message());
        http::async_write(*self->http_, self->request_, [self, ep](beast::error_code ec2, std::size_t) {
            if (ec2) return self->Fail("matchmake write: " + ec2.message());
            http::async_read(
                *self->http_, self->buffer_, self->response_, [self, ep](beast::error_code ec3, std::size_t) {
                    if (ec3) return self->Fail("matchmake read: " + ec3.message());
                    self->buffer_.consume(self->buffer_.size());
                    beast::error_code ignored;
                    self->http_->socket().shutdown(tcp::socket::shutdown_both, ignored);
                    // With exceptions turned off, bad JSON gives a discarded value, and the test
                    // below turns that into a Fail quoting the start of the answer.
                    const auto doc = nlohmann::json::parse(self->response_.body(), nullptr, false);
                    if (doc.is_discarded() || !doc.contains("room") || !doc.contains("sessionId")) {
                        return self->Fail("matchmake: " + self->response_.body().substr(0, 200));
                    }
                    const std::string roomId = doc["room"]["roomId"];
                    const std::string processId = doc["room"]["processId"];
                    const std::string sessionId = doc["sessionId"];
                    if (self->creator_) self->worker_.ColyseusRoomId(self->room_) = roomId;
                    self->OpenSocket(ep, "/" + processId + "/" + roomId + "?sessionId=" + sessionId);
                });
        });
    });
}

void Conn::OpenSocket(const tcp::endpoint& ep, const std::string& target) {
    // This deadline covers connecting alone. It is lifted afterwards, or it would cut the socket
    // in the middle of the run.
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(ws_).async_connect(ep, [self = shared_from_this(), target](beast::error_code ec) {
        if (ec) return self->Fail("connect: " + ec.message());
        beast::get_lowest_layer(self->ws_).expires_never();
        beast::error_code noDelayError;
        // Nagle's algorithm could hold a small frame back until earlier data is acknowledged, and
        // that wait would look like relay latency.
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), noDelayError);
        self->ws_.binary(true);
        self->ws_.async_handshake("127.0.0.1", target, [self](beast::error_code ec2) {
            if (ec2) return self->Fail("handshake: " + ec2.message());
            // In the room protocol the client names its room here. With Colyseus the HTTP step has
            // already chosen it, so the client just waits for the first frame.
            if (!self->worker_.Colyseus()) {
                self->Send(*net::Encode(net::Hello{"bench", "1", self->creator_ ? "a" : "b"}));
                const auto name = self->worker_.RoomName(self->room_);
                if (self->creator_) {
                    self->Send(*net::Encode(net::CreateRoom{name, 2, true, true}));
                } else {
                    self->Send(*net::Encode(net::JoinRoom{name}));
                }
            }
            self->Read();
        });
    });
}

// Keeps one read pending at a time. A read error or an undecodable frame ends the chain; a refusal
// found by OnMessage does not, but `failed` then keeps later errors from being reported again.
void Conn::Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->Fail("read: " + ec.message());
        const auto d = self->buffer_.cdata();
        if (self->worker_.Colyseus()) {
            const std::string frame(static_cast<const char*>(d.data()), d.size());
            self->buffer_.consume(self->buffer_.size());
            self->OnColyseusFrame(frame);
            return self->Read();
        }
        auto decoded = net::Decode(std::string_view(static_cast<const char*>(d.data()), d.size()),
                                   net::Direction::FromServer);
        // Comes after Decode, which reads straight from the buffer's memory.
        self->buffer_.consume(self->buffer_.size());
        if (!decoded.message) return self->Fail("bad frame: " + decoded.error);
        self->OnMessage(*decoded.message);
        self->Read();
    });
}

void Conn::OnMessage(net::Message& m) {
    if (std::holds_alternative<net::JoinedRoom>(m)) return worker_.OnJoined(room_, creator_);
    if (auto* f = std::get_if<net::OperationFailed>(&m)) return Fail("operation failed: " + f->message);
    if (auto* r = std::get_if<net::Refused>(&m)) return Fail("refused: " + r->reason);
    if (auto* c = std::get_if<net::RpcDelivery>(&m)) {
        if (c->args.size() == 2) {
            const auto hi = static_cast<std::int64_t>(std::get<std::int32_t>(c->args[0]));
            // Goes through uint32 so that the sign of the low half does not spread over the high
            // half: 6442450944 ns is sent as 1 and -2147483648, and comes back as 1 << 32 |
            // 2147483648.
            const auto lo = static_cast<std::uint32_t>(std::get<std::int32_t>(c->args[1]));
            worker_.OnCall((hi << 32) | lo);
        }
    }
}

void Conn::OnColyseusFrame(std::string_view f) {
    if (f.empty()) return;
    const auto code = static_cast<unsigned char>(f[0]);
    if (code == 10) {  // JOIN_ROOM: acknowledge, and the seat is ours
        Send(std::string(1, static_cast<char>(10)));
        return worker_.OnJoined(room_, creator_);
    }
    if (code == 11) return Fail("colyseus error");
    if (code == 13) {
        const auto ns = ColyseusPingTime(f);
        if (ns >= 0) worker_.OnCall(ns);
    }
}

// Reports the first failure only, because a broken connection can fail its read and its write, and
// OnFailed would count both.
void Conn::Fail(const std::string& why) {
    if (failed) return;
    failed = true;
    worker_.OnFailed(room_, why);
}

// Reads exactly n bytes, going on after short reads. False on an error or when the writer closes
// early, and then p may be partly filled.
bool ReadAll(int fd, void* p, std::size_t n) {
    auto* c = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = read(fd, c, n);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const std::string v = argv[i + 1];
        if (bench::ParseTargetOption(k, v, o)) continue;
        if (k == "--rate")
            o.rate = std::stod(v);
        else if (k == "--warmup")
            o.warmup = std::stoi(v);
        else if (k == "--processes")
            o.processes = std::stoi(v);
        else if (k == "--protocol")
            o.colyseus = v == "colyseus";
        else {
            std::cerr << "unknown option " << k << "\n";
            return 2;
        }
    }
    // Writing to a closed socket or pipe then returns an error instead of ending the process. Set
    // before the fork so that the workers inherit it.
    signal(SIGPIPE, SIG_IGN);
    struct Child {
        pid_t pid;
        int ready, go, out;
    };
    std::vector<Child> children;
    const auto setupStart = Clock::now();
    for (int p = 0; p < o.processes; ++p) {
        // Taking differences of rounded bounds gives out every room once even when the division
        // leaves a rest: 10 rooms over 4 processes start at 0, 2, 5 and 7, which makes blocks of
        // 2, 3, 2 and 3.
        const int first = o.rooms * p / o.processes;
        const int count = o.rooms * (p + 1) / o.processes - first;
        int ready[2], go[2], out[2];
        if (pipe(ready) || pipe(go) || pipe(out)) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            close(out[0]);
            Worker w(o, first, count);
            // Leaves without running exit handlers or flushing the stdio buffers copied from the
            // parent.
            _exit(w.Run(ready[1], go[0], out[1]));
        }
        // While main held these writing ends open, the pipes of a dead worker would never reach
        // end of file and ReadAll would wait for ever. Closing them before the next fork also
        // keeps them out of later workers.
        close(ready[1]);
        close(go[0]);
        close(out[1]);
        children.push_back({pid, ready[0], go[1], out[0]});
    }
    bool allReady = true;
    for (auto& c : children) {
        char r = 0;
        if (!ReadAll(c.ready, &r, 1) || r != 'R') allReady = false;
    }
    const double setupSec = std::chrono::duration<double>(Clock::now() - setupStart).count();
    if (!allReady) std::cerr << "some rooms could not be set up\n";
    for (auto& c : children) {
        const char g = 'G';
        if (write(c.go, &g, 1) != 1) return 1;
    }
    const auto goAt = Clock::now();
    // main follows the workers' timetable from its own go, so the two CPU readings span about the
    // same window as the latencies.
    std::this_thread::sleep_until(goAt + std::chrono::seconds(o.warmup));
    const ProcStat before = ReadProc(o.serverPid);
    const auto measureStart = Clock::now();
    std::this_thread::sleep_until(goAt + std::chrono::seconds(o.warmup + o.seconds));
    const ProcStat after = ReadProc(o.serverPid);
    const double measured = std::chrono::duration<double>(Clock::now() - measureStart).count();

    std::vector<std::uint32_t> all;
    std::uint64_t sent = 0, errors = 0;
    for (auto& c : children) {
        std::uint64_t header[2] = {0, 0}, n = 0;
        if (!ReadAll(c.out, header, sizeof header) || !ReadAll(c.out, &n, sizeof n)) continue;
        std::vector<std::uint32_t> part(n);
        if (!ReadAll(c.out, part.data(), n * sizeof(std::uint32_t))) continue;
        sent += header[0];
        errors += header[1];
        all.insert(all.end(), part.begin(), part.end());
        int st = 0;
        waitpid(c.pid, &st, 0);
    }
    std::sort(all.begin(), all.end());
    auto pct = [&](double q) -> double {
        if (all.empty()) return 0;
        // Takes the value at position q times the count, kept within the last index, and turns
        // microseconds into milliseconds: of 200 values, q = 0.5 picks index 100.
        return all[std::min(all.size() - 1, static_cast<std::size_t>(q * static_cast<double>(all.size())))] /
               1000.0;
    };
    std::printf("rooms %d, connections %d, set-up %.1f s, rate %.1f calls/s per room, %d load processes\n",
                o.rooms, o.rooms * 2, setupSec, o.rate, o.processes);
    std::printf("calls relayed %.0f/s (sent %.0f/s), lost connections %llu\n",
                static_cast<double>(all.size()) / o.seconds, static_cast<double>(sent) / o.seconds,
                static_cast<unsigned long long>(errors));
    std::printf("relay latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", pct(0.5), pct(0.99),
                all.empty() ? 0.0 : all.back() / 1000.0);
    if (o.serverPid > 0) {
        // CPU seconds over elapsed seconds, so a server with several busy threads can exceed 100:
        // 15 s of CPU in 10 s prints as 150%.
        std::printf("server cpu %.1f%% of one core, rss %.1f MiB\n",
                    100.0 * (after.cpuSec - before.cpuSec) / measured,
                    static_cast<double>(after.rssKb) / 1024.0);
    }
    return allReady ? 0 : 1;
}
