#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink() { while (true) { co_await Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// Every awaiter except EndOfFrame() resumes no earlier than the next frame, even when its time is zero or
// its condition already holds; EndOfFrame() resumes at the end of the current frame. The body runs
// synchronously from StartRoutine up to its first co_await. Parameters are taken by value.
//
// g++ 12 destroys a capturing lambda written inside the co_await expression twice. Name the awaiter
// first:  auto settled = Until([ref] { return !ref.alive(); });  co_await settled;
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, While, Routine };

struct WaitSpec {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::uint64_t routineId = 0;
};

class Routine {
  public:
    struct promise_type {
        WaitSpec wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

// Identifies a started routine; 0 means none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
struct WaitAwaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(spec); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (scaled by the game speed factor).
inline detail::WaitAwaiter Wait(float seconds) { return {{WaitKind::Seconds, seconds, {}, 0}}; }
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0.0, {}, 0}}; }
inline detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0.0, {}, 0}}; }
// Re-tested every frame from the next one on; resumes in the first frame in which it holds.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0, std::move(predicate), 0}};
}
// Resumes in the first frame (from the next one on) in which the predicate no longer holds.
inline detail::WaitAwaiter While(std::function<bool()> predicate) {
    return {{WaitKind::While, 0.0, std::move(predicate), 0}};
}
// Waits until another started routine has finished or been stopped.
inline detail::WaitAwaiter Finished(RoutineId id) { return {{WaitKind::Routine, 0.0, {}, id.value}}; }

}  // namespace platform
