// The room directory in Redis. hiredis is blocking, so every command runs on one worker thread of its own
// and its result is posted back to the server's io_context; the rooms themselves never wait on Redis.
//
// Keys (all under "bubbles:"):
//   room:NAME          hash: node, host, port, key, players, max, open, visible
//   rooms:KEY          sorted set of room names by creation time (lobby lists)
//   joinable:KEY       sorted set of open, listed rooms with a free place (join random)
//   node:NODE          "HOST:PORT" while the node is alive (expires unless refreshed)
//   noderooms:NODE     set of the node's room names, cleared when the node starts again
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "room_directory.h"

namespace server {
namespace {

// Three heartbeats long: after an announcement at 0 s the beats at 2 s and 4 s may both be lost
// and the node still counts as alive until 6 s. With a time close to one beat, a single lost beat
// would hide a live node's rooms.
constexpr int kNodeTtlSec = 6;
constexpr auto kHeartbeat = std::chrono::seconds(2);
// A command, or a connection attempt, that Redis does not answer in this time fails.
constexpr timeval kTimeout{1, 0};
// Pauses run 100, 200, 400, 800, 1600 and then 2000 ms. No timer starts a retry: it is made when a
// job comes along after the pause, and the heartbeat brings one every 2 s.
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLastRetry = std::chrono::milliseconds(2000);

// Claims a name atomically across nodes.
constexpr const char* kClaimScript = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'node', ARGV[2], 'host', ARGV[3], 'port', ARGV[4], 'key', ARGV[5],
           'players', ARGV[6], 'max', ARGV[7], 'open', ARGV[8], 'visible', ARGV[9])
redis.call('ZADD', KEYS[2], ARGV[10], ARGV[1])
redis.call('SADD', KEYS[3], ARGV[1])
return 1)";

// Updates a room this node owns and its place in the join-random set.
constexpr const char* kUpdateScript = R"(
if redis.call('HGET', KEYS[1], 'node') ~= ARGV[2] then return 0 end
redis.call('HSET', KEYS[1], 'players', ARGV[3], 'max', ARGV[4], 'open', ARGV[5], 'visible', ARGV[6])
local score = redis.call('ZSCORE', KEYS[2], ARGV[1])
if ARGV[7] == '1' and score then redis.call('ZADD', KEYS[3], score, ARGV[1])
else redis.call('ZREM', KEYS[3], ARGV[1]) end
return 1)";

// Removes a room only while its hash still names this node, so a late removal cannot delete a room
// another node has claimed since. The key is read before the DEL because the names of both sorted
// sets are built from it. For a missing room HGET gives false, and the script returns 0.
constexpr const char* kRemoveScript = R"(
if redis.call('HGET', KEYS[1], 'node') ~= ARGV[2] then return 0 end
local key = redis.call('HGET', KEYS[1], 'key')
redis.call('DEL', KEYS[1])
redis.call('ZREM', 'bubbles:rooms:' .. key, ARGV[1])
redis.call('ZREM', 'bubbles:joinable:' .. key, ARGV[1])
redis.call('SREM', KEYS[2], ARGV[1])
return 1)";

// Drops every room a node left behind (it crashed or restarted).
constexpr const char* kForgetNodeScript = R"(
for _, name in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  local room = 'bubbles:room:' .. name
  if redis.call('HGET', room, 'node') == ARGV[1] then
    local key = redis.call('HGET', room, 'key')
    redis.call('DEL', room)
    redis.call('ZREM', 'bubbles:rooms:' .. key, name)
    redis.call('ZREM', 'bubbles:joinable:' .. key, name)
  end
end
redis.call('DEL', KEYS[1])
return 1)";

// Returns name, host, port, players, max, open, visible, key for rooms of a sorted set on live nodes.
// ARGV[1]: how many to return at most.
constexpr const char* kScanScript = R"(
local out = {}
local limit = tonumber(ARGV[1])
for _, name in ipairs(redis.call('ZRANGE', KEYS[1], 0, -1)) do
  local r = redis.call('HMGET', 'bubbles:room:' .. name, 'node', 'host', 'port', 'players', 'max', 'open', 'visible', 'key')
  if r[1] and redis.call('EXISTS', 'bubbles:node:' .. r[1]) == 1 then
    if ARGV[2] ~= '1' or (r[6] == '1' and r[7] == '1' and tonumber(r[4]) < tonumber(r[5])) then
      table.insert(out, name)
      for i = 1, 8 do table.insert(out, r[i]) end
      if #out >= limit * 9 then break end
    end
  end
end
return out)";

// Owns one hiredis reply and frees it at the end of the scope; a copy would free it twice. r is
// null when the command failed on the connection, so it is tested before it is read.
struct Reply {
    redisReply* r = nullptr;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
};

// Gives the text of a string or status reply, and "" for a null pointer, nil, an integer or an
// error, so a missing hash field reads as empty.
std::string Str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : "";
}

// Calls that need Redis only queue a job with Do; Run executes the jobs one at a time on the
// worker and hands each the context, or nullptr during an outage. Jobs run in the order they were
// queued, and callers count on it: a Claim and a later Remove of the same room reach Redis in that
// order.
class RedisDirectory final : public RoomDirectory {
  public:
    // Takes over ctx, which must be connected already. The thread starts in the body, not in the
    // initializer list, because worker_ is declared ahead of mutex_, wake_ and jobs_, which Run
    // uses at once. Beat comes first, so the node is announced before its old rooms are cleared.
    RedisDirectory(boost::asio::io_context& io, std::string host, int port, NodeAddress self,
                   redisContext* ctx, DirectoryEvents events)
        : io_(io),
          host_(std::move(host)),
          port_(port),
          self_(std::move(self)),
          ctx_(ctx),
          events_(std::move(events)),
          heartbeat_(io) {
        worker_ = std::thread([this] { Run(); });
        Beat();
        ForgetOwnRooms();
    }

    void ForgetOwnRooms() override {
        Do([this](redisContext* c) {
            if (!c) return;
            Reply r(redisCommand(c, "EVAL %s 1 %s %s", kForgetNodeScript, NodeRoomsKey().c_str(),
                                 self_.node.c_str()));
        });
    }
    void Withdraw() override {
        // Set before the job is queued, so no later Beat or Update puts the node or its rooms back
        // behind it. A timer handler that was already due when cancel ran still calls Beat, which
        // sees the flag and stops.
        withdrawn_ = true;
        heartbeat_.cancel();
        Do([this](redisContext* c) {
            if (!c) return;
            Reply rooms(redisCommand(c, "EVAL %s 1 %s %s", kForgetNodeScript, NodeRoomsKey().c_str(),
                                     self_.node.c_str()));
            Reply node(redisCommand(c, "DEL bubbles:node:%b", self_.node.data(), self_.node.size()));
            if (node.r && node.r->type == REDIS_REPLY_INTEGER)
                Log("redis: this node and its rooms left the directory");
        });
    }

    // Walks the announced nodes and stops at the first that is not this one and has a usable
    // address. COUNT is roughly how many keys Redis looks at per page, matching or not, so 100
    // pages cover about 10,000 keys of the whole database.
    void OtherNode(std::function<void(std::optional<NodeAddress>)> done) override {
        Do([this, done = std::move(done)](redisContext* c) mutable {
            std::optional<NodeAddress> found;
            // A scan starts at cursor 0 and is complete when Redis returns 0 again. A page in
            // between may hold no match, so the loop goes by the cursor.
            std::string cursor = "0";
            // Nodes are few; SCAN rather than KEYS all the same, so Redis never blocks on a large keyspace.
            for (int pages = 0; c && !found && pages < 100; ++pages) {
                Reply page(redisCommand(c, "SCAN %s MATCH bubbles:node:* COUNT 100", cursor.c_str()));
                if (!page.r || page.r->type != REDIS_REPLY_ARRAY || page.r->elements != 2) break;
                const redisReply* keys = page.r->element[1];
                for (std::size_t i = 0; !found && keys->type == REDIS_REPLY_ARRAY && i < keys->elements;
                     ++i) {
                    const std::string key = Str(keys->element[i]);
                    const std::string node = key.substr(std::string("bubbles:node:").size());
                    if (node == self_.node) continue;
                    // The key may expire between SCAN and GET; the value is then empty, gives port
                    // 0 and is skipped.
                    Reply value(redisCommand(c, "GET %b", key.data(), key.size()));
                    const std::string where = Str(value.r);
                    // The last colon separates the port, so an IPv6 host keeps its own colons:
                    // "::1:7000" becomes host "::1" and port 7000.
                    const auto colon = where.rfind(':');
                    const int port = colon == std::string::npos ? 0 : std::atoi(where.c_str() + colon + 1);
                    if (colon == 0 || port <= 0 || port > 65535) continue;  // a node of an older version
                    found = NodeAddress{node, where.substr(0, colon), static_cast<std::uint16_t>(port)};
                }
                cursor = Str(page.r->element[0]);
                if (cursor == "0") break;
            }
            Post([done = std::move(done), found = std::move(found)]() mutable { done(std::move(found)); });
        });
    }

    bool Reachable() const override { return reachable_.load(std::memory_order_relaxed); }

    ~RedisDirectory() override {
        heartbeat_.cancel();
        {
            std::lock_guard lock(mutex_);
            // Changed under the mutex so that the worker cannot test the flag, miss the
            // notification and then sleep on. The join below has to come before redisFree, as the
            // worker uses the context until it returns.
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
        if (ctx_) redisFree(ctx_);
    }

    // Asks the scan for one room, the oldest that fits, as the set is ordered by creation time.
    // The answer is a snapshot: the room can fill up before the client reaches the other node,
    // whose HandleJoin checks it again.
    void FindRandom(const std::string& key, std::function<void(std::optional<DirectoryRoom>)> done) override {
        Do([this, key, done = std::move(done)](redisContext* c) mutable {
            std::optional<DirectoryRoom> found;
            if (c) {
                auto rooms = Scan(c, "bubbles:joinable:" + key, 1, true);
                if (!rooms.empty()) found = std::move(rooms.front());
            }
            Post([done = std::move(done), found = std::move(found)]() mutable { done(std::move(found)); });
        });
    }

    void Lookup(const std::string& name, std::function<void(std::optional<DirectoryRoom>)> done) override {
        Do([this, name, done = std::move(done)](redisContext* c) mutable {
            std::optional<DirectoryRoom> found;
            if (!c) {
                Post([done = std::move(done)]() mutable { done(std::nullopt); });
                return;
            }
            // The fields are asked for in the order in which FromFields reads them; the two, and
            // the HMGET in the scan script, have to change together.
            Reply r(redisCommand(c, "HMGET bubbles:room:%b node host port players max open visible key",
                                 name.data(), name.size()));
            // HMGET answers eight nils for a room that does not exist, so the array's size proves
            // nothing and the node field itself must be a string.
            if (r.r && r.r->type == REDIS_REPLY_ARRAY && r.r->elements == 8 &&
                r.r->element[0]->type == REDIS_REPLY_STRING) {
                const std::string node = Str(r.r->element[0]);
                Reply alive(redisCommand(c, "EXISTS bubbles:node:%b", node.data(), node.size()));
                if (alive.r && alive.r->type == REDIS_REPLY_INTEGER && alive.r->integer == 1) {
                    found = FromFields(name, r.r->element);
                }
            }
            Post([done = std::move(done), found = std::move(found)]() mutable { done(std::move(found)); });
        });
    }

    // Reserves the name and lists the room, but leaves it out of the join-random set; that takes
    // an Update, which the server sends once the first member is in. The time is read here and not
    // in the job, so a wait in the queue does not change the room's age.
    void Claim(const RoomRecord& room, std::function<void(ClaimResult)> done) override {
        const auto score = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        Do([this, room, score, done = std::move(done)](redisContext* c) mutable {
            if (!c) {
                Post([done = std::move(done)] { done(ClaimResult::Unavailable); });
                return;
            }
            const std::string roomKey = "bubbles:room:" + room.name;
            const std::string setKey = "bubbles:rooms:" + room.key;
            const std::string port = std::to_string(self_.port);
            const std::string players = std::to_string(room.playerCount);
            const std::string max = std::to_string(room.maxPlayers);
            const std::string sc = std::to_string(score);
            const std::string nodeRooms = NodeRoomsKey();
            // The "3" is the number of keys: three follow as KEYS[1] to KEYS[3], then the name as
            // ARGV[1] up to the score as ARGV[10]. The values live in named strings because
            // hiredis gets bare pointers.
            const char* argv[] = {"EVAL",
                                  kClaimScript,
                                  "3",
                                  roomKey.c_str(),
                                  setKey.c_str(),
                                  nodeRooms.c_str(),
                                  room.name.c_str(),
                                  self_.node.c_str(),
                                  self_.host.c_str(),
                                  port.c_str(),
                                  room.key.c_str(),
                                  players.c_str(),
                                  max.c_str(),
                                  room.isOpen ? "1" : "0",
                                  room.isVisible ? "1" : "0",
                                  sc.c_str()};
            Reply r(redisCommandArgv(c, static_cast<int>(std::size(argv)), argv, nullptr));
            // No reply and an error reply both count as Unavailable. After a timeout the script
            // may have run all the same; the entry it left goes when the connection is back and
            // RegisterRoomsAgain calls ForgetOwnRooms.
            const ClaimResult result = !r.r || r.r->type != REDIS_REPLY_INTEGER ? ClaimResult::Unavailable
                                       : r.r->integer == 1                      ? ClaimResult::Claimed
                                                                                : ClaimResult::Taken;
            Post([done = std::move(done), result] { done(result); });
        });
    }

    void Update(const RoomRecord& room) override {
        if (withdrawn_) return;
        Do([this, room](redisContext* c) {
            if (!c) return;
            const std::string roomKey = "bubbles:room:" + room.name;
            const std::string setKey = "bubbles:rooms:" + room.key;
            const std::string joinKey = "bubbles:joinable:" + room.key;
            const std::string players = std::to_string(room.playerCount);
            const std::string max = std::to_string(room.maxPlayers);
            // Decided here and sent as ARGV[7]: an open, listed room with 1 of 2 players enters
            // the join-random set under its creation time, and with 2 of 2 it is taken out.
            const bool joinable = room.isOpen && room.isVisible && room.playerCount < room.maxPlayers;
            const char* argv[] = {"EVAL",
                                  kUpdateScript,
                                  "3",
                                  roomKey.c_str(),
                                  setKey.c_str(),
                                  joinKey.c_str(),
                                  room.name.c_str(),
                                  self_.node.c_str(),
                                  players.c_str(),
                                  max.c_str(),
                                  room.isOpen ? "1" : "0",
                                  room.isVisible ? "1" : "0",
                                  joinable ? "1" : "0"};
            Reply r(redisCommandArgv(c, static_cast<int>(std::size(argv)), argv, nullptr));
        });
    }

    // The name is enough, since the script finds the key in the hash and checks the owner. A name
    // that is unknown or held by another node is left alone.
    void Remove(const std::string& name) override {
        Do([this, name](redisContext* c) {
            if (!c) return;
            const std::string roomKey = "bubbles:room:" + name;
            const std::string nodeRooms = NodeRoomsKey();
            const char* argv[] = {"EVAL",       kRemoveScript,     "2", roomKey.c_str(), nodeRooms.c_str(),
                                  name.c_str(), self_.node.c_str()};
            Reply r(redisCommandArgv(c, static_cast<int>(std::size(argv)), argv, nullptr));
        });
    }

    // nullopt stands for no connection, so the server can hold on to its old list instead of
    // emptying it. At most the 4096 oldest rooms come back, closed and unlisted ones among them,
    // so the caller filters.
    void List(const std::string& key,
              std::function<void(std::optional<std::vector<RoomRecord>>)> done) override {
        Do([this, key, done = std::move(done)](redisContext* c) mutable {
            std::optional<std::vector<RoomRecord>> out;
            if (c) {
                out.emplace();
                for (auto& d : Scan(c, "bubbles:rooms:" + key, 4096, false))
                    out->push_back(std::move(d.room));
            }
            Post([done = std::move(done), out = std::move(out)]() mutable { done(std::move(out)); });
        });
    }

  private:
    std::string NodeRoomsKey() const { return "bubbles:noderooms:" + self_.node; }

    static DirectoryRoom FromFields(const std::string& name, redisReply** f) {
        DirectoryRoom d;
        d.room.name = name;
        d.where.node = Str(f[0]);
        d.where.host = Str(f[1]);
        d.where.port = static_cast<std::uint16_t>(std::atoi(Str(f[2]).c_str()));
        d.room.playerCount = std::atoi(Str(f[3]).c_str());
        d.room.maxPlayers = std::atoi(Str(f[4]).c_str());
        d.room.isOpen = Str(f[5]) == "1";
        d.room.isVisible = Str(f[6]) == "1";
        d.room.key = Str(f[7]);
        return d;
    }

    // The script walks the set from the lowest score, skips rooms of dead nodes and returns nine
    // elements per room: the name, then the eight fields from node to key. So 18 elements give two
    // rooms, at 0 and 9.
    std::vector<DirectoryRoom> Scan(redisContext* c, const std::string& set, int limit, bool joinableOnly) {
        std::vector<DirectoryRoom> out;
        const std::string lim = std::to_string(limit);
        const char* argv[] = {"EVAL", kScanScript, "1", set.c_str(), lim.c_str(), joinableOnly ? "1" : "0"};
        Reply r(redisCommandArgv(c, static_cast<int>(std::size(argv)), argv, nullptr));
        if (!r.r || r.r->type != REDIS_REPLY_ARRAY) return out;
        for (std::size_t i = 0; i + 9 <= r.r->elements; i += 9) {
            out.push_back(FromFields(Str(r.r->element[i]), r.r->element + i + 1));
        }
        return out;
    }

    // Queues an announcement and sets the timer for the next one. During an outage the beats also
    // keep the retries going, as Run tries to reconnect before a job.
    void Beat() {
        if (withdrawn_) return;
        Do([this](redisContext* c) {
            if (c) Announce(c);
        });
        heartbeat_.expires_after(kHeartbeat);
        heartbeat_.async_wait([this](boost::system::error_code ec) {
            if (!ec) Beat();
        });
    }

    template <class F>
    void Post(F&& f) {
        boost::asio::post(io_, std::forward<F>(f));
    }

    void Do(std::function<void(redisContext*)> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // SET with EX writes the value and its expiry in one command, so a node that dies cannot leave
    // a key behind that never expires.
    void Announce(redisContext* c) {
        const std::string where = self_.host + ":" + std::to_string(self_.port);
        Reply r(redisCommand(c, "SET bubbles:node:%b %b EX %d", self_.node.data(), self_.node.size(),
                             where.data(), where.size(), kNodeTtlSec));
    }

    // Waits for a job, replaces a broken context if the pause allows it, runs the job and records
    // whether Redis answered. The job is taken out under the lock but run without it, so a slow
    // Redis does not hold up Do on the server's thread.
    void Run() {
        for (;;) {
            std::function<void(redisContext*)> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            if (!ctx_ || ctx_->err) Reconnect();
            // Unreachable: the job answers with nothing at once rather than wait for Redis.
            const bool up = ctx_ && !ctx_->err;
            job(up ? ctx_ : nullptr);
            // hiredis sets err when the connection breaks or times out, and such a context cannot
            // be used again. An error reply to a command leaves err at 0, so Redis still counts as
            // reachable.
            if (up && ctx_->err) Lost(ctx_->errstr);
            const bool answered = up && !ctx_->err;
            reachable_.store(answered, std::memory_order_relaxed);
            if (!answered && events_.failed) events_.failed();
        }
    }

    void Lost(const std::string& why) {
        if (down_) return;
        down_ = true;
        backoff_ = kFirstRetry;
        nextTry_ = std::chrono::steady_clock::now() + backoff_;
        Log("redis at " + host_ + ":" + std::to_string(port_) + " lost: " + why + "; reconnecting");
    }

    // Makes at most one attempt per pause; for a job that comes earlier it returns at once. A
    // failed context is kept until the next attempt because its error text is still needed.
    void Reconnect() {
        const auto now = std::chrono::steady_clock::now();
        if (down_ && now < nextTry_) return;
        if (ctx_) redisFree(ctx_);
        ctx_ = redisConnectWithTimeout(host_.c_str(), port_, kTimeout);
        if (ctx_ && !ctx_->err) {
            redisSetTimeout(ctx_, kTimeout);
            Reply pong(redisCommand(ctx_, "PING"));
            if (pong.r && pong.r->type != REDIS_REPLY_ERROR && !ctx_->err) {
                // The node is announced before the server hears of the recovery, so the rooms it
                // registers again belong to a node that counts as alive.
                if (down_) {
                    down_ = false;
                    Announce(ctx_);
                    Log("redis at " + host_ + ":" + std::to_string(port_) + " back");
                    Post([this] {
                        if (events_.recovered) events_.recovered();
                    });
                }
                return;
            }
        }
        const std::string why = ctx_ && ctx_->err ? ctx_->errstr : "no answer";
        if (!down_) return Lost(why);
        // After 1600 ms doubling would give 3200, which is cut to 2000. The pause counts from the
        // start of the attempt, so the time spent connecting is part of it.
        backoff_ = std::min(backoff_ * 2, kLastRetry);
        nextTry_ = now + backoff_;
    }

    void Log(const std::string& line) {
        Post([this, line] {
            if (events_.log) events_.log(line);
        });
    }

    boost::asio::io_context& io_;
    std::string host_;
    int port_;
    NodeAddress self_;
    // Owned here. Between the constructor and the join in the destructor only the worker uses it,
    // which is why it has no lock.
    redisContext* ctx_;
    DirectoryEvents events_;
    // Worker thread only: an outage is logged once and retried after a pause growing to kLastRetry.
    bool down_ = false;
    std::chrono::milliseconds backoff_{0};
    std::chrono::steady_clock::time_point nextTry_{};
    boost::asio::steady_timer heartbeat_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(redisContext*)>> jobs_;
    bool stop_ = false;
    bool withdrawn_ = false;  // the server's thread only
    std::atomic<bool> reachable_{true};
};

}  // namespace

// Blocks the calling thread while it connects, so it belongs at startup. Text after the last colon
// that is not a number gives port 0 and is refused. On success the context passes to the
// RedisDirectory; on failure it is freed here.
std::unique_ptr<RoomDirectory> ConnectRedisDirectory(boost::asio::io_context& io, const std::string& hostPort,
                                                     const NodeAddress& self, DirectoryEvents events,
                                                     std::string& error) {
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "expected HOST:PORT, got " + hostPort;
        return nullptr;
    }
    const std::string host = hostPort.substr(0, colon);
    const int port = std::atoi(hostPort.c_str() + colon + 1);
    if (port <= 0 || port > 65535) {
        error = "bad port in " + hostPort;
        return nullptr;
    }
    redisContext* ctx = redisConnectWithTimeout(host.c_str(), port, kTimeout);
    if (!ctx || ctx->err) {
        error = "cannot reach " + hostPort + (ctx ? std::string(": ") + ctx->errstr : "");
        if (ctx) redisFree(ctx);
        return nullptr;
    }
    redisSetTimeout(ctx, kTimeout);
    Reply pong(redisCommand(ctx, "PING"));
    if (!pong.r || pong.r->type == REDIS_REPLY_ERROR) {
        error = "no answer to PING from " + hostPort;
        redisFree(ctx);
        return nullptr;
    }
    return std::make_unique<RedisDirectory>(io, host, port, self, ctx, std::move(events));
}

}  // namespace server
