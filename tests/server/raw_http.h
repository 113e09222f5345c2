/*
 * Opens a plain TCP connection to the server, writes requests as raw bytes and cuts the answers
 * out of whatever has arrived. Received bytes gather in one buffer; Pump fills it without
 * blocking, Parse takes one whole answer from its front, and that answer is held until Read or
 * WaitForClose removes it. A caller checks ok() first, since a failed connection leaves no socket.
 * For many connections at once, ReadInArrivalOrder pumps them in turn and notes who finished
 * first.
 */
#pragma once
// Bare HTTP/1.1 connections to the server on loopback, from any 127.0.0.0/8 address: for floods of
// requests, clients that stop half-way and several client addresses on one machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RawAnswer {
    // A closed connection and a timeout both give 0; closed() tells them apart.
    int status = 0;                              // 0: no whole answer (closed or out of time)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class RawHttpConnection {
  public:
    explicit RawHttpConnection(int port, const std::string& from = "127.0.0.1") {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) return;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<unsigned short>(port));
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            close(_fd);
            _fd = -1;
        }
    }
    ~RawHttpConnection() { Close(); }
    RawHttpConnection(const RawHttpConnection&) = delete;
    RawHttpConnection& operator=(const RawHttpConnection&) = delete;

    bool ok() const { return _fd >= 0; }
    int fd() const { return _fd; }
    void Close() {
        if (_fd >= 0) close(_fd);
        _fd = -1;
    }

    bool SendBytes(const std::string& bytes) {
        std::size_t sent = 0;
        while (_fd >= 0 && sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed peer into an error; without it SIGPIPE would end the test process.
            const ssize_t n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return _fd >= 0;
    }
    bool Send(const std::string& method, const std::string& target, const std::string& body = {},
              const std::string& bearer = {}) {
        std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!bearer.empty()) r += "Authorization: Bearer " + bearer + "\r\n";
        // A POST without a body still says Content-Length: 0, so the server knows that nothing
        // follows the headers.
        if (!body.empty() || method != "GET") {
            r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        }
        return SendBytes(r + "\r\n" + body);
    }

    // Reads what has arrived without waiting; true once a whole answer is there (or the peer closed).
    bool Pump() {
        // While an answer is held nothing more is read, so a later one cannot overwrite it.
        if (_answer || _closed) return true;
        char buf[4096];
        for (;;) {
            const ssize_t n = recv(_fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                _in.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // 0 means the peer closed, EAGAIN only that nothing more is there yet. Parse still
            // runs after a close, so an answer sent just before it is not lost.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) _closed = true;
            break;
        }
        Parse();
        return _answer || _closed;
    }
    // Waits up to `timeout` for a whole answer.
    RawAnswer Read(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (_fd >= 0 && !Pump()) {
            // The time left is worked out anew on each pass, so a server that sends byte by byte
            // cannot stretch the wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{_fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        }
        RawAnswer a = _answer.value_or(RawAnswer{});
        _answer.reset();
        return a;
    }
    // Waits up to `timeout` for the server to close the connection; true when it did.
    bool WaitForClose(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (_fd >= 0 && !_closed) {
            Pump();
            // Answers are thrown away here, because Pump returns early while one is held and would
            // not get to see the close.
            _answer.reset();
            if (_closed) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{_fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        }
        return _closed;
    }
    bool closed() const { return _closed; }

  private:
    void Parse() {
        if (_answer) return;
        const auto end = _in.find("\r\n\r\n");
        if (end == std::string::npos) return;
        RawAnswer a;
        const auto firstLine = _in.find("\r\n");
        const auto space = _in.find(' ');
        if (space == std::string::npos || space > firstLine) return;
        // In "HTTP/1.1 200 OK" the space is at 8; atoi starts at 9 and stops at the next space,
        // giving 200.
        a.status = std::atoi(_in.c_str() + space + 1);
        std::size_t pos = firstLine + 2;
        while (pos < end) {
            // The last header's line end is the start of the blank line itself, so a line end is
            // found on every pass and pos then moves beyond `end`.
            const auto eol = _in.find("\r\n", pos);
            const auto colon = _in.find(':', pos);
            if (colon != std::string::npos && colon < eol) {
                std::string name = _in.substr(pos, colon - pos);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string value = _in.substr(colon + 1, eol - colon - 1);
                value.erase(0, value.find_first_not_of(' '));
                a.headers[name] = value;
            }
            pos = eol + 2;
        }
        const std::size_t length =
            a.headers.count("content-length") ? std::stoul(a.headers["content-length"]) : 0;
        // With the headers ending at 40 and a length of 5, 40 + 4 + 5 = 49 bytes are needed. Until
        // then the buffer is left as it is and parsed again later; afterwards exactly 49 are
        // removed, and the next answer starts at the front.
        if (_in.size() < end + 4 + length) return;
        a.body = _in.substr(end + 4, length);
        _in.erase(0, end + 4 + length);
        _answer = std::move(a);
    }

    int _fd = -1;
    std::string _in;
    std::optional<RawAnswer> _answer;
    bool _closed = false;
};

// Waits until every connection has a whole answer or has closed, or `timeout` has passed; the indices
// of the connections in the order their answers came, with the answers.
inline std::vector<std::pair<std::size_t, RawAnswer>> ReadInArrivalOrder(
    std::vector<RawHttpConnection*> conns, std::chrono::milliseconds timeout) {
    std::vector<std::pair<std::size_t, RawAnswer>> order;
    std::vector<bool> done(conns.size(), false);
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (order.size() < conns.size() && std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < conns.size(); ++i) {
            if (done[i]) continue;
            if (conns[i]->Pump()) {
                done[i] = true;
                // Pump has just returned true, so Read does not wait. A connection that closed
                // without an answer is listed too, with status 0. Those ready in the same pass
                // come in index order.
                order.emplace_back(i, conns[i]->Read(std::chrono::milliseconds(0)));
                continue;
            }
            fds.push_back({conns[i]->fd(), POLLIN, 0});
            which.push_back(i);
        }
        // The wait is capped at 50 ms, so the deadline is looked at again even when nothing
        // arrives.
        if (!fds.empty()) poll(fds.data(), fds.size(), 50);
    }
    return order;
}

}  // namespace testing_support
