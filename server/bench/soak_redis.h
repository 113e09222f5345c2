#pragma once
// The soak's Redis restart: at a moment of the run the shared redis-server is stopped (SIGTERM), left
// down a few seconds and started again empty on the same port, while the nodes' players carry on. The
// nodes must ride it out: their rooms go on, and new rooms work again once it is back.
#include <cstdint>
#include <string>
#include <vector>

#include "soak_context.h"

namespace soak {

struct RedisRestartOptions {
    std::string pidFile;  // holds the running redis-server's pid; the new one's is written back
    std::string host = "127.0.0.1";
    int port = 0;
    std::string executable = "/usr/bin/redis-server";
    int atSec = 0;    // from Start
    int downSec = 3;  // stopped for this long
};

class RedisRestart {
  public:
    RedisRestart(Context& ctx, RedisRestartOptions options);
    void Start();
    bool Done() const { return step_ == Step::Back || step_ == Step::Failed; }
    // Prints what happened and adds what failed to `failed`.
    void Report(std::vector<std::string>& failed) const;

  private:
    enum class Step { Waiting, Stopping, Down, Starting, Back, Failed };
    bool Answers() const;
    void Poll();
    void Fail(const std::string& why);
    bool Launch();
    double Seconds() const;

    Context& ctx_;
    RedisRestartOptions o_;
    boost::asio::steady_timer timer_;
    Step step_ = Step::Waiting;
    std::chrono::steady_clock::time_point start_, stepAt_;
    double stoppedAt_ = 0, downAt_ = 0, startedAt_ = 0, backAt_ = 0;
    std::vector<std::uint64_t> createsAtBack_;
    std::uint64_t deliveredAtBack_ = 0;
    std::string failure_;
};

}  // namespace soak
