#pragma once
// Multicast callbacks without arguments, called in subscription order. A subscription is identified by its
// target object and member function, so Remove(target, &Class::Method) takes back exactly that one.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ref.h"

namespace platform {

class Component;
class Subscription;

class Event {
  public:
    Event() = default;
    // A copy has the same subscribers but is its own event for the subscriptions below.
    Event(const Event& other) : subs_(other.subs_) {}
    Event& operator=(const Event& other) {
        subs_ = other.subs_;
        return *this;
    }
    ~Event() {
        if (self_) *self_ = nullptr;
    }

    // Adds target's method and hands back the subscription that takes it back again when it goes (the
    // owner's field goes with the owner) or is reset; an event that is gone by then is left alone.
    template <class C>
    [[nodiscard]] Subscription Subscribe(C* target, void (C::*method)());

    template <class C>
    void Add(C* target, void (C::*method)()) {
        Entry s;
        s.target = target;
        s.key = KeyOf(method);
        s.life = LifeOf(target);
        s.call = [target, method] { (target->*method)(); };
        subs_.push_back(std::move(s));
    }

    // Removes the last subscription made with this pair, as a multicast delegate does.
    template <class C>
    void Remove(C* target, void (C::*method)()) {
        const std::string key = KeyOf(method);
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if (it->target == target && it->key == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    // Free callbacks, identified by an owner pointer and a name. An owner that is a scene object or
    // component is skipped once it is gone, as a callback usually captures it.
    template <class O>
    void Add(const O* owner, std::string name, std::function<void()> fn) {
        Entry s;
        s.target = owner;
        s.key = "fn:" + name;
        s.life = LifeOf(owner);
        s.call = std::move(fn);
        subs_.push_back(std::move(s));
    }
    void Add(std::nullptr_t, std::string name, std::function<void()> fn) {
        Add(static_cast<const void*>(nullptr), std::move(name), std::move(fn));
    }
    void Remove(const void* owner, const std::string& name) {
        const std::string key = "fn:" + name;
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if (it->target == owner && it->key == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    // Calls every subscriber of the moment of the call, in order; changes made by a callback take effect
    // from the next Invoke.
    void Invoke() const {
        const auto snapshot = subs_;
        for (const auto& s : snapshot) {
            if (s.life && !s.life->alive) continue;
            s.call();
        }
    }
    void operator()() const { Invoke(); }

    void Clear() { subs_.clear(); }
    std::size_t Count() const { return subs_.size(); }
    bool Empty() const { return subs_.empty(); }

  private:
    struct Entry {
        const void* target = nullptr;
        std::string key;
        std::shared_ptr<LifeToken> life;
        std::function<void()> call;
    };

    // A destroyed subscriber is skipped rather than called through a dangling pointer.
    template <class T>
    static std::shared_ptr<LifeToken> LifeOf(const T* target) {
        if constexpr (requires { target->LifeTokenOf(); }) {
            if (target) return target->LifeTokenOf();
        }
        return nullptr;
    }

    template <class M>
    static std::string KeyOf(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    std::vector<Entry> subs_;
    // This event's address for the subscriptions that outlive it: cleared when it goes.
    std::shared_ptr<Event*> self_;
};

class Subscription {
  public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::move(other.event_);
            remove_ = std::move(other.remove_);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Takes the callback back now, if the event still exists.
    void Reset() {
        if (event_ && *event_ && remove_) remove_(**event_);
        event_.reset();
        remove_ = nullptr;
    }

  private:
    friend class Event;
    std::shared_ptr<Event*> event_;
    std::function<void(Event&)> remove_;
};

template <class C>
Subscription Event::Subscribe(C* target, void (C::*method)()) {
    Add(target, method);
    if (!self_) self_ = std::make_shared<Event*>(this);
    Subscription s;
    s.event_ = self_;
    s.remove_ = [target, method](Event& e) { e.Remove(target, method); };
    return s;
}

}  // namespace platform
