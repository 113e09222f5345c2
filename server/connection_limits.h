#pragma once
// Bounds on connections of every kind (plain HTTP, TLS, half-sent requests, WebSockets), so that the
// process never runs out of file handles: the soft open-file limit is raised to the hard one at start,
// connections are held below it, over-limit clients are told no at once, and failing accepts wait.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <atomic>
#include <boost/asio.hpp>
#include <chrono>
#include <memory>

namespace server {

// Files the process keeps for itself beyond its connections: the account store, Redis, logs, Asio's own.
constexpr long kReservedFiles = 64;

// Raises the soft limit on open files to the hard one; the soft limit afterwards.
long RaiseOpenFileLimit();
// At most `wanted` connections, and never more than the open-file limit leaves.
int ConnectionCap(int wanted, long openFileLimit);

// Counts open connections against a limit. Slots may be given back from any thread.
class ConnectionLimit {
  public:
    explicit ConnectionLimit(int limit) : limit_(limit) {}
    int limit() const { return limit_; }
    int open() const { return open_.load(); }

    // A connection's place while it is open; empty when the limit is reached.
    class Slot {
      public:
        Slot() = default;
        Slot(Slot&& other) noexcept = default;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot() { Release(); }
        explicit operator bool() const { return owner_ != nullptr; }

      private:
        friend class ConnectionLimit;
        explicit Slot(std::shared_ptr<ConnectionLimit> owner) : owner_(std::move(owner)) {}
        void Release();
        std::shared_ptr<ConnectionLimit> owner_;
    };
    static Slot TryTake(const std::shared_ptr<ConnectionLimit>& limit);

  private:
    const int limit_;
    std::atomic<int> open_{0};
};
using ConnectionSlot = ConnectionLimit::Slot;

// Tells a client over the limit no without waiting for it: a 503 on plain TCP (TLS: only the close).
void RefuseConnection(boost::asio::ip::tcp::socket& socket, bool tls);

// After a failed accept (most often: out of file handles), how long to wait before the next one; the
// wait doubles while accepts keep failing, up to a second.
class AcceptBackoff {
  public:
    std::chrono::milliseconds Failed();
    void Succeeded() { wait_ = std::chrono::milliseconds(0); }

  private:
    std::chrono::milliseconds wait_{0};
};

}  // namespace server
