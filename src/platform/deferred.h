#pragma once
// A value made once, by whichever thread asks first: a background worker ahead of time, or the frame
// loop on first use, which then waits for a worker already at it rather than making it twice.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

template <class T>
class Deferred {
  public:
    // make runs once, on any thread; it must only use what it captured.
    explicit Deferred(std::function<T()> make) : _make(std::move(make)) {}

    // The value: made here when nobody has started it, waited for when a worker is at it.
    std::shared_ptr<const T> Get() {
        std::unique_lock lock(_mutex);
        if (_state == State::Waiting) Make(lock);
        _done.wait(lock, [this] { return _state == State::Done; });
        return _value;
    }
    // The value when it is made already, null otherwise; never waits.
    std::shared_ptr<const T> TryGet() const {
        std::lock_guard lock(_mutex);
        return _state == State::Done ? _value : nullptr;
    }
    // Makes it when nobody has started it; returns at once otherwise (a worker's call).
    void MakeIfUnclaimed() {
        std::unique_lock lock(_mutex);
        if (_state == State::Waiting) Make(lock);
    }
    bool IsReady() const {
        std::lock_guard lock(_mutex);
        return _state == State::Done;
    }

  private:
    enum class State { Waiting, Making, Done };

    void Make(std::unique_lock<std::mutex>& lock) {
        _state = State::Making;
        std::function<T()> make = std::move(_make);
        lock.unlock();
        auto value = std::make_shared<const T>(make ? make() : T{});
        lock.lock();
        _value = std::move(value);
        _state = State::Done;
        _done.notify_all();
    }

    mutable std::mutex _mutex;
    std::condition_variable _done;
    std::function<T()> _make;
    std::shared_ptr<const T> _value;
    State _state = State::Waiting;
};

}  // namespace platform
