#pragma once
// A small JSON-over-HTTP client for our own services. Requests run one after another; their answers wait
// in a queue until Dispatch(), which the caller runs on the frame loop, so completions run between frames
// and never anywhere else. Each build has its own transport: http_client_native.cpp runs the requests on
// a thread of the client's own (net/wire/http_request), http_client_web.cpp through the browser's fetch.
#include <functional>
#include <memory>
#include <string>

#include "net/wire/http_request.h"

namespace platform {

class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;
    HttpClient();
    // Waits for the request under way (the browser drops it); queued ones are dropped unanswered.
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
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
