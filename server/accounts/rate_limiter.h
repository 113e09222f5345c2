#pragma once
// Counts attempts per key in fixed windows, in bounded memory: at most `limit` attempts per key in each
// window of `windowMs`, and at most `maxKeys` keys with a window open. Safe to call from several
// threads at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace server::accounts {

class RateLimiter {
  public:
    RateLimiter(int limit, std::int64_t windowMs, std::size_t maxKeys);

    // Counts one attempt for `key` at `nowMs` (never earlier than the last call's); 0 when it is
    // allowed, else the seconds until the key's window ends. With every key's place taken, a new key
    // waits for the oldest window to end: memory stays bounded, and the refusal says when to retry.
    int Take(const std::string& key, std::int64_t nowMs);

  private:
    struct Window {
        std::int64_t startMs = 0;
        int count = 0;
    };
    int SecondsUntil(std::int64_t endMs, std::int64_t nowMs) const;

    const int limit_;
    const std::int64_t windowMs_;
    const std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::deque<std::pair<std::int64_t, std::string>> opened_;  // window starts, oldest first
};

}  // namespace server::accounts
