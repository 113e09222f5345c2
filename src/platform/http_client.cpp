/*
 * Sends HTTP requests one after another on a worker thread and hands the answers to callbacks on
 * whichever thread calls Dispatch. A job moves from queue_ through the worker to answered_, and
 * mutex_ guards both lists and the busy and stopping flags. Neither requests nor callbacks run
 * under the lock.
 */
#include "platform/http_client.h"

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using boost::asio::ip::tcp;

// Network failures come back as text in error instead of an exception. A status such as 404 is
// still an answer and sets no error.
HttpResponse PerformHttpRequest(const HttpRequest& r) {
    HttpResponse out;
    try {
        boost::asio::io_context io;
        tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(r.timeoutSec));
        beast::error_code ec;
        const auto endpoints = resolver.resolve(r.host, std::to_string(r.port), ec);
        if (ec) {
            out.error = "cannot resolve " + r.host + ": " + ec.message();
            return out;
        }
        stream.connect(endpoints, ec);
        if (ec) {
            out.refused = ec == boost::asio::error::connection_refused;
            out.error = "cannot connect to " + r.host + ":" + std::to_string(r.port) + ": " + ec.message();
            return out;
        }
        http::request<http::string_body> req{http::string_to_verb(r.method), r.target, 11};
        req.set(http::field::host, r.host + ":" + std::to_string(r.port));
        req.set(http::field::user_agent, "bubbles");
        if (!r.bearer.empty()) req.set(http::field::authorization, "Bearer " + r.bearer);
        if (!r.body.empty()) {
            req.set(http::field::content_type, "application/json");
            req.body() = r.body;
        }
        req.keep_alive(false);
        // Derives Content-Length from the body, so it must come after the body is set.
        req.prepare_payload();
        http::write(stream, req, ec);
        if (ec) {
            out.error = "cannot send: " + ec.message();
            return out;
        }
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // A body over 1 MiB makes the read fail, so it is reported as an error rather than cut
        // short.
        parser.body_limit(1024 * 1024);
        http::read(stream, buffer, parser, ec);
        if (ec) {
            out.error = "no answer: " + ec.message();
            return out;
        }
        auto res = parser.release();
        out.status = static_cast<int>(res.result_int());
        out.body = std::move(res.body());
        const auto retry = res[http::field::retry_after];
        // Only the form in seconds is read: "120" gives 120, while an HTTP date starts with
        // letters and gives 0.
        if (!retry.empty()) out.retryAfterSec = std::atoi(std::string(retry).c_str());
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    } catch (const std::exception& e) {
        out.status = 0;
        out.error = e.what();
    }
    return out;
}

// The thread may use the other members at once, so worker_ must be initialized after them.
HttpClient::HttpClient() : worker_([this] { Run(); }) {}

// Queued jobs are dropped without their callbacks, but join waits for a request already running,
// with its retries.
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
        ready.swap(answered_);
    }
    // The lock is released by now, so a callback may call Send; answers that arrive meanwhile wait
    // for the next Dispatch.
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
        // Set under the same lock as the pop, so Idle cannot report true while this job is in
        // hand.
        busy_ = true;
        lock.unlock();
        job.response = PerformHttpRequest(job.request);
        if (job.response.refused && job.request.whenRefused) {
            // Runs on the worker thread; afterwards the request is repeated, with 100 ms pauses,
            // until it is no longer refused or the time is up.
            job.request.whenRefused();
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
