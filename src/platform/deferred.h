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
    explicit Deferred(std::function<T()> make) : make_(std::move(make)) {}

    // The value: made here when nobody has started it, waited for when a worker is at it.
    std::shared_ptr<const T> Get() {
        std::unique_lock lock(mutex_);
        if (state_ == State::Waiting) Make(lock);
        done_.wait(lock, [this] { return state_ == State::Done; });
        return value_;
    }
    // The value when it is made already, null otherwise; never waits.
    std::shared_ptr<const T> TryGet() const {
        std::lock_guard lock(mutex_);
        return state_ == State::Done ? value_ : nullptr;
    }
    // Makes it when nobody has started it; returns at once otherwise (a worker's call).
    void MakeIfUnclaimed() {
        std::unique_lock lock(mutex_);
        if (state_ == State::Waiting) Make(lock);
    }
    bool IsReady() const {
        std::lock_guard lock(mutex_);
        return state_ == State::Done;
    }

  private:
    enum class State { Waiting, Making, Done };

    void Make(std::unique_lock<std::mutex>& lock) {
        state_ = State::Making;
        std::function<T()> make = std::move(make_);
        lock.unlock();
        auto value = std::make_shared<const T>(make ? make() : T{});
        lock.lock();
        value_ = std::move(value);
        state_ = State::Done;
        done_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::function<T()> make_;
    std::shared_ptr<const T> value_;
    State state_ = State::Waiting;
};

}  // namespace platform
