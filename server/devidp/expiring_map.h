#pragma once
// Secrets by digest that live a fixed time, in bounded memory with O(1) upkeep: every entry lives
// the same time, so insertion order is expiry order and the expired ones are always at the front. When
// full, the oldest goes first. Not locked: the owner locks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

namespace server::devidp {

template <class Value>
class ExpiringMap {
  public:
    explicit ExpiringMap(std::size_t capacity) : capacity_(capacity) {}

    void Insert(const std::string& key, Value value, std::int64_t expiresAt) {
        // Erased keys leave their place in `order_` until it comes up; this bounds those too.
        while (!order_.empty() && (entries_.size() >= capacity_ || order_.size() >= 2 * capacity_))
            PopOldest();
        entries_[key] = Entry{std::move(value), expiresAt};
        order_.emplace_back(expiresAt, key);
    }
    // The value of a key that has not expired at `now`; null otherwise.
    Value* Find(const std::string& key, std::int64_t now) {
        DropExpired(now);
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second.value;
    }
    void Erase(const std::string& key) { entries_.erase(key); }
    void DropExpired(std::int64_t now) {
        while (!order_.empty() && order_.front().first <= now) PopOldest();
    }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Value value;
        std::int64_t expiresAt = 0;
    };
    void PopOldest() {
        const auto it = entries_.find(order_.front().second);
        if (it != entries_.end() && it->second.expiresAt == order_.front().first) entries_.erase(it);
        order_.pop_front();
    }

    const std::size_t capacity_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<std::pair<std::int64_t, std::string>> order_;  // expiry and key, oldest first
};

}  // namespace server::devidp
