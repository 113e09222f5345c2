#pragma once
// The soak's misbehaving clients, one at a time, over and over: garbage bytes, oversized frames and
// headers, invalid JSON, messages out of protocol order, a flood, and clients that go half-open or stall.
// Each must be closed (or, for an account request, answered with an error) by the server within its
// time, while the well-behaved players carry on undisturbed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "soak_connection.h"
#include "soak_context.h"

namespace soak {

struct MalformedOutcome {
    int runs = 0;
    int handled = 0;  // closed or refused as it should be
    double slowestMs = 0;
    std::string last;  // how the server answered the last run
};

class MalformedRunner {
  public:
    // `quick`: only the kinds the server deals with at once (no waiting for its timeouts).
    MalformedRunner(Context& ctx, bool quick);
    void Start();
    // Ends after the kind under way.
    void Stop() { stopping_ = true; }
    bool Idle() const { return !running_; }
    int OpenConnections() const;
    // By kind, in the order they first ran.
    const std::vector<std::pair<std::string, MalformedOutcome>>& outcomes() const { return outcomes_; }

  private:
    struct Kind {
        std::string name;
        int deadlineSec;
        bool slow;
        void (MalformedRunner::*run)();
    };
    void RunNext();
    void Done(bool handled, const std::string& how);
    bool Current(std::uint64_t attempt) const { return attempt == attempt_ && running_; }

    // Raw TCP: bytes and what comes back before the server closes.
    void Raw(std::string bytes, std::function<void(const std::string& reply, const std::string& end)> done,
             int bytesPerStep = 0, int stepMs = 0);
    // A WebSocket that sends `frames` after the handshake and expects a close of the given code (0: any).
    void Socket(std::vector<std::string> frames, int wantCode, bool text = false, bool rawBytes = false,
                bool joinFirst = false);
    std::shared_ptr<Connection> NewConnection(Connection::Handlers h);

    void GarbageBytes();
    void OversizedHeader();
    void OversizedBody();
    void InvalidJsonAccount();
    void SlowRequest();
    void GarbageFrame();
    void InvalidJsonText();
    void OversizedFrame();
    void BrokenFraming();
    void CallBeforeHello();
    void SecondHello();
    void CallOutsideRoom();
    void ServerKindFromClient();
    void UnknownMethod();
    void WrongArgumentTypes();
    void Flood();
    void SilentAfterHandshake();
    void HalfOpen();
    void StalledThenGarbage();
    void Stalled(bool garbageLater);

    Context& ctx_;
    bool quick_;
    std::vector<Kind> kinds_;
    std::size_t next_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::uint64_t attempt_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    boost::asio::steady_timer deadline_;
    boost::asio::steady_timer pause_;
    std::vector<std::shared_ptr<Connection>> sockets_;
    std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> raws_;
    std::vector<std::shared_ptr<boost::asio::steady_timer>> timers_;
    std::vector<std::pair<std::string, MalformedOutcome>> outcomes_;
    int serial_ = 0;
};

}  // namespace soak
