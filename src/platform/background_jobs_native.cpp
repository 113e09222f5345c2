/*
 * Runs jobs on two thread pools of one class: an ordinary one, and a held one with a single
 * low-priority worker whose jobs wait for ReleaseLater. In both, Post queues under the mutex and
 * StartWorkers decides whether threads may start; workers then take jobs from the front and run
 * them unlocked. Stopping drops queued jobs, joins the threads and puts the hold back.
 */
#include "platform/background_jobs.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

class Pool {
  public:
    // held: jobs wait until Release; lowPriority: its workers run at the lowest priority.
    Pool(bool held, bool lowPriority) : held_(held), holds_(held), lowPriority_(lowPriority) {}
    ~Pool() { Stop(); }

    void Post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        StartWorkers();
        wake_.notify_one();
    }

    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        StartWorkers();
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    }

    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Back to the state the pool was built with, so a released pool holds its jobs again
            // after a stop.
            held_ = holds_;
            jobs_.clear();
            // Joining happens on this local list after the mutex is released, because a worker
            // must lock it again to finish.
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (auto& t : threads) t.join();
        idle_.notify_all();
    }

  private:
    // The caller holds the mutex. Nothing starts while the pool is held, has no jobs or already
    // has threads, so Post and Release can both call this freely.
    void StartWorkers() {
        if (held_ || jobs_.empty() || !threads_.empty()) return;
        stopping_ = false;
        const int count = lowPriority_ ? 1 : BackgroundJobs::WorkerCount();
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    }

    void Work() {
        // Only this thread: the frame loop and the other workers keep their priority.
        if (lowPriority_) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            job();
            // Frees what the job captured before it stops counting as busy, and outside the lock.
            job = nullptr;
            lock.lock();
            --busy_;
            if (jobs_.empty() && busy_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int busy_ = 0;
    bool stopping_ = false;
    bool held_;
    const bool holds_;
    const bool lowPriority_;
};

Pool& ThePool() {
    static Pool pool(false, false);
    return pool;
}

Pool& LaterPool() {
    static Pool pool(true, true);
    return pool;
}

}  // namespace

void BackgroundJobs::Post(std::function<void()> job) {
    if (job) ThePool().Post(std::move(job));
}

void BackgroundJobs::PostLater(std::function<void()> job) {
    if (job) LaterPool().Post(std::move(job));
}

void BackgroundJobs::ReleaseLater() { LaterPool().Release(); }

void BackgroundJobs::WaitIdle() {
    // Held jobs would never run, and the wait below would never end, without this release.
    LaterPool().Release();
    ThePool().WaitIdle();
    LaterPool().WaitIdle();
}

void BackgroundJobs::Shutdown() {
    ThePool().Stop();
    LaterPool().Stop();
}

void BackgroundJobs::RunQueued(double) {}

int BackgroundJobs::WorkerCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // With 4 cores this gives 3, with 2 it gives 1, and an unknown count (0) also gives 1.
    return std::clamp(cores - 1, 1, 3);
}

}  // namespace platform
