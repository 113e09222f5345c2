/*
 * Carries out requests on a thread owned by the client and hands the answers back through a second
 * queue. A job moves from queue to the worker and then to answered, where it stays until Dispatch
 * runs its completion on the calling thread. The mutex covers both queues and both flags.
 */
#include "net/http_client.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

struct HttpClient::Impl {
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };

    Impl() : worker([this] { Run(); }) {}

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Dropped jobs never get their completion called. The join below still waits for a job
            // under way, including its retries.
            queue.clear();
        }
        wake.notify_all();
        worker.join();
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            Job job = std::move(queue.front());
            queue.pop_front();
            // Set under the same lock as the pop, so Idle and InFlight can't catch the job between
            // queue and worker.
            busy = true;
            lock.unlock();
            job.response = PerformHttpRequest(job.request);
            if (job.response.refused && job.request.whenRefused) {
                // Runs on the worker thread, not on the frame loop, and once per job at most.
                job.request.whenRefused();
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::seconds(job.request.retryRefusedSec);
                // The deadline is checked between attempts: with 5 seconds, tries follow about 100
                // ms apart, and one begun just before the end may finish later.
                while (job.response.refused && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    job.response = PerformHttpRequest(job.request);
                }
            }
            lock.lock();
            busy = false;
            answered.push_back(std::move(job));
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::deque<Job> answered;
    bool busy = false;
    bool stopping = false;
    std::thread worker;  // last: it starts running in the constructor
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Done done) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(Impl::Job{std::move(request), std::move(done), {}});
    }
    impl_->wake.notify_all();
}

void HttpClient::Dispatch() {
    std::deque<Impl::Job> ready;
    {
        std::lock_guard lock(impl_->mutex);
        // Answers arriving while the completions run wait for the next call, and a completion can
        // call Send without locking itself out.
        ready.swap(impl_->answered);
    }
    for (auto& job : ready) {
        if (job.done) job.done(std::move(job.response));
    }
}

bool HttpClient::Idle() {
    std::lock_guard lock(impl_->mutex);
    return impl_->queue.empty() && impl_->answered.empty() && !impl_->busy;
}

bool HttpClient::InFlight() {
    std::lock_guard lock(impl_->mutex);
    return !impl_->queue.empty() || impl_->busy;
}

}  // namespace platform
