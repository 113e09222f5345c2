/*
 * Runs HTTP requests one at a time on a worker thread and holds the answers until the caller
 * collects them. Send fills queue_, Run moves each finished job to answered_, and Dispatch calls
 * the completions on its caller's thread. One mutex guards both queues and the flags, and is
 * released during requests and completions.
 */
#include "net/http_client.h"

#include <utility>

namespace platform {

HttpClient::HttpClient() : worker_([this] { Run(); }) {}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpClient::Send(HttpRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(request), std::move(done), {}});
    }
    wake_.notify_all();
}

void HttpClient::Dispatch() {
    std::deque<Job> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch at once leaves the mutex free, so a completion may call Send.
        ready.swap(answered_);
    }
    for (auto& job : ready) {
        if (job.done) job.done(std::move(job.response));
    }
}

bool HttpClient::Idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && answered_.empty() && !busy_;
}

bool HttpClient::InFlight() {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || busy_;
}

void HttpClient::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        job.response = PerformHttpRequest(job.request);
        if (job.response.refused && job.request.whenRefused) {
            job.request.whenRefused();
            // The time counts from the return of whenRefused; with retryRefusedSec at 0 there is
            // no second attempt.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::seconds(job.request.retryRefusedSec);
            while (job.response.refused && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                job.response = PerformHttpRequest(job.request);
            }
        }
        lock.lock();
        busy_ = false;
        answered_.push_back(std::move(job));
    }
}

}  // namespace platform
