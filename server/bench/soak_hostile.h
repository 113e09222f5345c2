#pragma once
// The soak's hostile clients, all at once and for the whole run beside the players: one address opening
// connection after connection, each creating a room and then saying nothing (room squatting), and room
// members that never read while their partner sends them big calls (slow readers). The server must hold
// the squatter to its bounds per address and drop every slow reader, while the players carry on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "soak_connection.h"
#include "soak_context.h"

namespace soak {

struct HostileOptions {
    int squatConnections = 0;  // connections the squatter tries to open (0: no squatting)
    std::string squatFrom = "127.0.0.70";
    int connectionsPerClient = 64;  // the server's bounds per client address, to check the squatter against
    int roomsPerClient = 16;
    int slowReaders = 0;  // slow readers at any moment (0: none)
    std::string slowFrom = "127.0.0.80";
    std::string slowPartnersFrom = "127.0.0.81";
    int slowDeadlineSec = 30;  // a slow reader still in its room after this long is a failure
};

class HostileRunner {
  public:
    HostileRunner(Context& ctx, HostileOptions options);
    void Start();
    // Starts nothing new; the squatter's connections are closed.
    void Stop();
    bool Idle() const { return slowRunning_ == 0; }
    int OpenConnections() const;
    // Prints the figures and adds what failed to `failed`.
    void Report(std::vector<std::string>& failed) const;

  private:
    void Squat(int index);
    void SlowReader(int lane);
    enum class Ending { Dropped, Failed, Retry };  // Retry: the room could not be made for now
    void SlowDone(int lane, Ending ending, const std::string& how);

    Context& ctx_;
    HostileOptions o_;
    bool stopping_ = false;
    std::vector<std::shared_ptr<Connection>> squatters_;
    int squatWelcomed_ = 0, squatRefused_ = 0, squatRooms_ = 0, squatBusy_ = 0, squatLost_ = 0;
    std::vector<std::string> squatOther_;
    struct Lane {
        std::shared_ptr<Connection> reader, partner;
        std::shared_ptr<boost::asio::steady_timer> timer;
        std::uint64_t generation = 0;
        std::chrono::steady_clock::time_point started;
    };
    std::vector<Lane> lanes_;
    int slowRunning_ = 0;
    int slowRuns_ = 0, slowDropped_ = 0;
    double slowestDropMs_ = 0;
    std::vector<std::string> slowFailures_;
    int serial_ = 0;
};

}  // namespace soak
