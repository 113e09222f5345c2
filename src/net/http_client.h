#pragma once
// A small JSON-over-HTTP client for our own services. Requests run one after another on a thread of the
// client's own; their answers wait in a queue until Dispatch(), which the caller runs on the frame loop,
// so completions never run on the network thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "net/wire/http_request.h"

namespace platform {

class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;
    HttpClient();
    // Waits for the request under way; queued ones are dropped unanswered.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; `done` runs in a later Dispatch().
    void Send(HttpRequest request, Done done);
    // Runs the completions of the requests answered since the last call, in the order they were sent.
    void Dispatch();
    // True when nothing is queued, under way or waiting for Dispatch.
    bool Idle();
    // True while a request is queued or under way (answers waiting for Dispatch do not count).
    bool InFlight();

  private:
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::deque<Job> answered_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
