/*
 * Finds each key's open window in a map and expires windows through a deque in opening order. Take
 * drops ended windows first, then counts the attempt or opens a window, all under the mutex.
 */
#include "accounts/rate_limiter.h"

#include <algorithm>

namespace server::accounts {

RateLimiter::RateLimiter(int limit, std::int64_t windowMs, std::size_t maxKeys)
    : limit_(limit), windowMs_(windowMs), maxKeys_(maxKeys) {}

int RateLimiter::SecondsUntil(std::int64_t endMs, std::int64_t nowMs) const {
    // Rounds up, and never below 1, since 0 means allowed: 1500 ms left gives 2.
    return static_cast<int>(std::max<std::int64_t>(1, (endMs - nowMs + 999) / 1000));
}

int RateLimiter::Take(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // Windows end in the order they opened: the ended ones are at the front.
    while (!opened_.empty() && opened_.front().first + windowMs_ <= nowMs) {
        const auto it = windows_.find(opened_.front().second);
        if (it != windows_.end() && it->second.startMs == opened_.front().first) windows_.erase(it);
        opened_.pop_front();
    }
    if (const auto it = windows_.find(key); it != windows_.end()) {
        if (it->second.count >= limit_) return SecondsUntil(it->second.startMs + windowMs_, nowMs);
        ++it->second.count;
        return 0;
    }
    // The refused key is not stored, which keeps both containers bounded.
    if (windows_.size() >= maxKeys_) return SecondsUntil(opened_.front().first + windowMs_, nowMs);
    windows_.emplace(key, Window{nowMs, 1});
    opened_.emplace_back(nowMs, key);
    // A limit of 0 refuses even the first attempt.
    return limit_ > 0 ? 0 : SecondsUntil(nowMs + windowMs_, nowMs);
}

}  // namespace server::accounts
