#include "platform/background_jobs.h"

#include <chrono>
#include <deque>
#include <utility>

// A browser page has one thread: jobs wait in the queue and run between frames, a few milliseconds'
// worth at a time, or at once for a caller that needs them done.
namespace platform {
namespace {

std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> jobs;
    return jobs;
}

void RunOne() {
    std::function<void()> job = std::move(Queue().front());
    Queue().pop_front();
    job();
}

}  // namespace

void BackgroundJobs::Post(std::function<void()> job) {
    if (job) Queue().push_back(std::move(job));
}

void BackgroundJobs::WaitIdle() {
    while (!Queue().empty()) RunOne();
}

void BackgroundJobs::Shutdown() { Queue().clear(); }

void BackgroundJobs::RunQueued(double budgetSec) {
    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSec));
    do {
        if (Queue().empty()) return;
        RunOne();
    } while (Clock::now() < end);
}

int BackgroundJobs::WorkerCount() { return 0; }

}  // namespace platform
