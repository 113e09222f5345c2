#pragma once
// One HTTP/1.1 request, plain or over TLS, on the calling thread, over Boost.Beast: the game's HTTP client
// runs it on its own thread, and bubbles-server uses it to reach identity providers. The request and
// answer are shared by both targets; PerformHttpRequest is the desktop's (the browser's HTTP client uses
// fetch).
#include <functional>
#include <string>

namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string host = "127.0.0.1";
    int port = 80;
    std::string target = "/";
    std::string bearer;  // sent as "Authorization: Bearer ..." when set
    std::string body;    // sent with `contentType` when set
    std::string contentType = "application/json";
    int timeoutSec = 10;  // for the whole exchange
    // HTTPS: the certificate must name `host` and be trusted by the system's CA store or `caFile`. A
    // failed handshake is an error; the request is never sent in plain text instead.
    bool tls = false;
    std::string caFile;
    // When nothing listens at the address: run this once on the client's thread (to start a server of
    // our own) and try again until this many seconds have passed.
    std::function<void()> whenRefused;
    int retryRefusedSec = 0;
};

struct HttpResponse {
    int status = 0;        // 0: no answer, `error` says why
    bool refused = false;  // nothing listens at the address
    std::string body;
    int retryAfterSec = 0;
    std::string location;  // the Location header of a redirect
    std::string error;
};

// Runs one request on the calling thread (the game's client worker, the server, tests and tools).
HttpResponse PerformHttpRequest(const HttpRequest& request);

}  // namespace platform
