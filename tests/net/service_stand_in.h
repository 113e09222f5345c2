/*
 * Runs a small HTTP server on its own thread, taking one connection and one request at a time. The
 * constructor binds and listens before the thread starts, so a test can connect as soon as it has
 * the port. Serve accepts a connection, and Handle reads the request, asks the script for the
 * answer, records the request and replies. The script and the recorded requests are shared between
 * the test's thread and the server's, and _mutex guards both.
 */
#pragma once
// A loopback HTTP service for one test that answers each request from a script: sign-ins, token renewals
// and score submissions answer what the test sets, and every request is kept for the test to read.
// Used where a real server cannot be made to answer a given way on demand (503, 429, an expired token).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// bearer holds the token without its "Bearer " prefix and stays empty when the request carries no
// such header.
struct StandInRequest {
    std::string method;
    std::string target;
    std::string bearer;
    std::string body;
};

// Left alone, this is a success with an empty JSON object. A retryAfterSec of 0 means that no
// Retry-After header is sent.
struct StandInAnswer {
    int status = 200;
    std::string body = "{}";
    int retryAfterSec = 0;
};

class ServiceStandIn {
  public:
    using Script = std::function<StandInAnswer(const StandInRequest&)>;

    explicit ServiceStandIn(Script script) : _script(std::move(script)) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port in addr is still 0, so the system picks a free one and getsockname reads it
        // back. On failure port() stays 0 and no thread starts, which the destructor allows for
        // with joinable().
        if (bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_fd, 16) != 0) return;
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~ServiceStandIn() {
        // The order matters: the thread must have ended before the socket is closed, or Serve
        // could poll a descriptor that is gone.
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_fd >= 0) close(_fd);
    }
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    int port() const { return _port; }
    // Takes effect from the next request; a script that is running finishes first, because Handle
    // holds the same lock.
    void SetScript(Script script) {
        std::lock_guard lock(_mutex);
        _script = std::move(script);
    }
    std::vector<StandInRequest> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    // The requests made to one target, in order.
    std::vector<StandInRequest> RequestsTo(const std::string& target) {
        std::vector<StandInRequest> out;
        for (auto& r : Requests())
            if (r.target == target) out.push_back(r);
        return out;
    }

  private:
    void Serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            // The 20 ms limit lets the loop look at _stop regularly even when nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(_fd, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            close(client);
        }
    }

    void Handle(int client) {
        std::string in;
        char buf[16384];
        std::size_t headEnd = std::string::npos;
        std::size_t length = 0;
        // One recv may bring only part of a request, so reading goes on until head, blank line and
        // body are there: a 100-byte head with a 20-byte body is complete at 124 bytes. Two
        // seconds of silence or a closed connection drops the request unanswered and unrecorded.
        for (;;) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos) {
                headEnd = in.find("\r\n\r\n");
                if (headEnd == std::string::npos) continue;
                // Without a Content-Length header the text is empty and atol gives 0, so the
                // request counts as having no body.
                length = static_cast<std::size_t>(
                    std::atol(Header(in.substr(0, headEnd), "content-length").c_str()));
            }
            if (in.size() >= headEnd + 4 + length) break;
        }
        const std::string head = in.substr(0, headEnd);
        StandInRequest r;
        // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the target is the 2 characters from
        // position 5.
        const std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        r.method = head.substr(0, sp1);
        r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string auth = Header(head, "authorization");
        if (auth.rfind("Bearer ", 0) == 0) r.bearer = auth.substr(7);
        r.body = in.substr(headEnd + 4, length);
        StandInAnswer a;
        {
            // The script runs under the lock, so it must not call SetScript, Requests or
            // RequestsTo, which would wait for the same mutex forever. Recording comes before
            // sending, so a client that has its answer finds its request in the list.
            std::lock_guard lock(_mutex);
            a = _script(r);
            _requests.push_back(r);
        }
        std::string out = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: application/json\r\n";
        if (a.retryAfterSec > 0) out += "Retry-After: " + std::to_string(a.retryAfterSec) + "\r\n";
        out += "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        // MSG_NOSIGNAL keeps a client that has already gone from ending the test process with
        // SIGPIPE.
        send(client, out.data(), out.size(), MSG_NOSIGNAL);
    }

    // Starts at the first line break, which skips the request line. Names are lowered before
    // comparing, so lowerName must be given in lower case; an absent header gives an empty string.
    static std::string Header(const std::string& head, const std::string& lowerName) {
        std::size_t at = 0;
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            const std::size_t colon = head.find(':', at);
            const std::size_t end = head.find("\r\n", at);
            // find may run past a line without a colon and hit one in a later line; such a line is
            // skipped.
            if (colon == std::string::npos || (end != std::string::npos && colon > end)) continue;
            std::string name = head.substr(at, colon - at);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name != lowerName) continue;
            std::string value =
                head.substr(colon + 1, (end == std::string::npos ? head.size() : end) - colon - 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            return value;
        }
        return {};
    }

    Script _script;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<StandInRequest> _requests;
    std::thread _thread;
};

}  // namespace testing_support
