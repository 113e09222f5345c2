#pragma once
// Multicast callbacks with arguments, called in subscription order: the argument-carrying sibling of
// Event. A subscription is identified by its target and member function, so Remove(target, &C::M) takes
// back exactly that one; a subscriber that is a destroyed scene object or component is skipped.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"

namespace platform {

template <class... Args>
class TypedEvent {
  public:
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Subscription s;
        s.target = target;
        s.key = KeyOf(method);
        if constexpr (requires { target->LifeTokenOf(); }) s.life = target->LifeTokenOf();
        s.call = [target, method](Args... args) { (target->*method)(args...); };
        subs_.push_back(std::move(s));
    }

    // Removes the last subscription made with this pair.
    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        const std::string key = KeyOf(method);
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if (it->target == target && it->key == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    // Calls every subscriber of the moment of the call; changes made by a callback apply from the next call.
    void Invoke(Args... args) const {
        const auto snapshot = subs_;
        for (const auto& s : snapshot) {
            if (s.life && !s.life->alive) continue;
            s.call(args...);
        }
    }

    bool Empty() const { return subs_.empty(); }
    std::size_t Count() const { return subs_.size(); }
    void Clear() { subs_.clear(); }

  private:
    struct Subscription {
        const void* target = nullptr;
        std::string key;
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> call;
    };

    template <class M>
    static std::string KeyOf(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    std::vector<Subscription> subs_;
};

}  // namespace platform
