#include "platform/background_jobs.h"

#include <chrono>
#include <deque>
#include <utility>

// A browser page has one thread: jobs wait in the queue and run between frames, a few milliseconds'
// worth at a time, or at once for a caller that needs them done.
namespace platform {
namespace {

using Jobs = std::deque<std::function<void()>>;

Jobs& Queue() {
    static Jobs jobs;
    return jobs;
}

// Jobs for after the first screen, run only when no job of Post's waits.
Jobs& LaterQueue() {
    static Jobs jobs;
    return jobs;
}

bool released = false;

// The next job to run, or null.
Jobs* Next() {
    if (!Queue().empty()) return &Queue();
    if (released && !LaterQueue().empty()) return &LaterQueue();
    return nullptr;
}

void RunOne(Jobs& from) {
    std::function<void()> job = std::move(from.front());
    from.pop_front();
    job();
}

}  // namespace

void BackgroundJobs::Post(std::function<void()> job) {
    if (job) Queue().push_back(std::move(job));
}

void BackgroundJobs::PostLater(std::function<void()> job) {
    if (job) LaterQueue().push_back(std::move(job));
}

void BackgroundJobs::ReleaseLater() { released = true; }

void BackgroundJobs::WaitIdle() {
    released = true;
    while (Jobs* jobs = Next()) RunOne(*jobs);
}

void BackgroundJobs::Shutdown() {
    Queue().clear();
    LaterQueue().clear();
    released = false;
}

void BackgroundJobs::RunQueued(double budgetSec) {
    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSec));
    do {
        Jobs* jobs = Next();
        if (!jobs) return;
        RunOne(*jobs);
    } while (Clock::now() < end);
}

int BackgroundJobs::WorkerCount() { return 0; }

}  // namespace platform
