/*
 * Runs posted jobs on a small pool of threads that start with the first job. Post queues under the
 * mutex, workers take from the front and run jobs unlocked, and WaitIdle sleeps until nothing is
 * queued or running. Stop drops queued jobs and joins the workers; a later Post starts them again.
 */
#include "platform/background_jobs.h"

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
    ~Pool() { Stop(); }

    void Post(std::function<void()> job) {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
        if (_threads.empty()) {
            _stopping = false;
            for (int i = 0; i < BackgroundJobs::WorkerCount(); ++i) _threads.emplace_back([this] { Work(); });
        }
        _wake.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
    }

    void Stop() {
        // The threads are moved out so that they are joined without the mutex, which each worker
        // must take again before it can return.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _jobs.clear();
            threads.swap(_threads);
        }
        _wake.notify_all();
        for (auto& t : threads) t.join();
        _idle.notify_all();
    }

  private:
    void Work() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            std::function<void()> job = std::move(_jobs.front());
            _jobs.pop_front();
            ++_busy;
            lock.unlock();
            job();
            // Destroys the job's captures while unlocked and before the job counts as finished.
            job = nullptr;
            lock.lock();
            --_busy;
            if (_jobs.empty() && _busy == 0) _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    int _busy = 0;
    bool _stopping = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void BackgroundJobs::Post(std::function<void()> job) {
    if (job) ThePool().Post(std::move(job));
}

void BackgroundJobs::WaitIdle() { ThePool().WaitIdle(); }

void BackgroundJobs::Shutdown() { ThePool().Stop(); }

int BackgroundJobs::WorkerCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0, giving -1 and so 1 worker; 8 cores give 7, capped at
    // 3.
    return std::clamp(cores - 1, 1, 3);
}

}  // namespace platform
