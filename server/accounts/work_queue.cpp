/*
 * Runs submitted jobs on a fixed set of threads, with limits on the waiting jobs and on each
 * client's share. A client's place is taken in Submit and given back only after its job has run or
 * been dropped by Stop. Each job is called once, with false from a worker or true from Stop.
 */
#include "accounts/work_queue.h"

#include <algorithm>

namespace server::accounts {

WorkQueue::WorkQueue(WorkQueueLimits limits) : limits_(limits) {
    for (int i = 0; i < limits_.threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkQueue::~WorkQueue() {
    Stop();
    for (auto& t : threads_) t.join();
}

WorkQueue::Admit WorkQueue::Submit(const std::string& client, Work work) {
    std::lock_guard lock(mutex_);
    if (stopping_) return Admit::Stopped;
    if (jobs_.size() >= limits_.waiting) return Admit::Full;
    int& held = held_[client];
    if (held >= limits_.perClient) return Admit::ClientBusy;
    ++held;
    jobs_.push_back({client, std::move(work)});
    wake_.notify_one();
    return Admit::Queued;
}

bool WorkQueue::Idle() {
    std::lock_guard lock(mutex_);
    // Counts cover waiting and running jobs alike, so an empty map means neither is left.
    return held_.empty();
}

void WorkQueue::Stop() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(jobs_);
        for (const auto& job : left) Release(job.client);
    }
    wake_.notify_all();
    // Runs on the stopping thread with the mutex free, so a job may call back into the queue.
    for (auto& job : left) job.work(true);
}

// Expects the caller to hold mutex_.
void WorkQueue::Release(const std::string& client) {
    const auto it = held_.find(client);
    if (it != held_.end() && --it->second <= 0) held_.erase(it);
}

WorkQueue::Job WorkQueue::Take() {
    // Prefers the oldest job whose client has nothing running: with A running and A, B waiting, B
    // goes first.
    auto pick = std::find_if(jobs_.begin(), jobs_.end(),
                             [this](const Job& job) { return running_.count(job.client) == 0; });
    if (pick == jobs_.end()) pick = jobs_.begin();
    Job job = std::move(*pick);
    jobs_.erase(pick);
    return job;
}

void WorkQueue::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = Take();
            ++running_[job.client];
        }
        job.work(false);
        job.work = nullptr;  // whatever the job held goes before its place is given back
        std::lock_guard lock(mutex_);
        if (const auto it = running_.find(job.client); it != running_.end() && --it->second <= 0) {
            running_.erase(it);
        }
        Release(job.client);
    }
}

}  // namespace server::accounts
