#pragma once
// What bubbles-server counts for GET /metrics (Prometheus text format). Every count is a relaxed atomic,
// so the relay path and the account threads add to them without a lock; a scrape reads them as they are.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

class Counter {
  public:
    void Add(std::uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
    std::uint64_t Value() const { return value_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> value_{0};
};

// Seconds in fixed buckets (10 us to 10 s: a relay takes microseconds, a sign-in a hash), kept as whole
// microseconds.
class LatencyHistogram {
  public:
    static constexpr std::array<double, 17> kBounds = {0.00001, 0.00005, 0.0001, 0.00025, 0.0005, 0.001,
                                                       0.0025,  0.005,   0.01,   0.025,   0.05,   0.1,
                                                       0.25,    0.5,     1.0,    2.5,     10.0};
    void Observe(double seconds);
    // Appends the _bucket, _sum and _count lines of `name` with `labels` ("" or `route="me"`).
    void Render(std::string& out, const std::string& name, const std::string& labels) const;

  private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets_{};  // the last: above every bound
    std::atomic<std::uint64_t> sumMicros_{0};
};

enum class Refusal {
    ServerFull,            // --max-connections
    ConnectionsPerClient,  // --connections-per-client
    RoomsPerClient,        // --rooms-per-client
    RoomLimit,             // --max-rooms
    Sockets,               // --max-sockets, or out of file handles
    UnknownRoomType,
    Draining,  // the node is stopping
    kCount
};

enum class Violation {
    Malformed,  // a frame that does not decode
    FrameTooLarge,
    TextFrame,
    RateLimit,
    NoHello,      // none in time, or something else first
    OutOfPlace,   // a message that makes no sense in the connection's state
    CallRefused,  // a remote call the room type does not allow, or too large to relay
    NotReading,   // a peer that stopped reading its messages
    kCount
};

enum class AccountRoute { SignUp, SignIn, SignInIdp, Me, Token, SignOut, Other, kCount };
// The route of a request by its path (a query string ignored); its method does not change the route.
AccountRoute AccountRouteOf(const std::string& target);

struct ServerMetrics {
    Counter callsRelayed;
    std::array<Counter, static_cast<std::size_t>(Refusal::kCount)> refusals;
    std::array<Counter, static_cast<std::size_t>(Violation::kCount)> violations;
    LatencyHistogram relayLatency;  // from a call's frame read to its copies queued for every receiver
    // By route and status (100 ... 599).
    std::array<std::array<Counter, 500>, static_cast<std::size_t>(AccountRoute::kCount)> accountRequests;
    std::array<LatencyHistogram, static_cast<std::size_t>(AccountRoute::kCount)> accountLatency;
    Counter signinFailures;  // a wrong password or an unknown address
    Counter lockouts;        // sign-ins refused because the address is locked
    Counter redisErrors;
    Counter databaseErrors;

    void Refused(Refusal kind) { refusals[static_cast<std::size_t>(kind)].Add(); }
    void Violated(Violation kind) { violations[static_cast<std::size_t>(kind)].Add(); }
    void AccountAnswered(AccountRoute route, int status, double seconds);
};

// What only the server's own thread can read, taken at the scrape.
struct MetricsGauges {
    std::size_t connections = 0;  // WebSockets
    std::size_t sockets = 0;      // connections of any kind
    std::size_t rooms = 0;
    bool draining = false;
};

// The whole answer to GET /metrics, with the process's memory and open files.
std::string RenderMetrics(const ServerMetrics& metrics, const MetricsGauges& gauges);

}  // namespace server
