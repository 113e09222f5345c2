/*
 * Sizes the connection cap from the process's open-file limit and enforces it with an atomic
 * counter, raised when a slot is taken and lowered when it is released. A taken slot shares
 * ownership of its counter, so a late release still finds it. Clients beyond the cap get a short
 * refusal, and failing accepts a growing pause.
 */
#include "connection_limits.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>

namespace server {

long RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : static_cast<long>(limit.rlim_cur);
}

int ConnectionCap(int wanted, long openFileLimit) {
    // An open-file limit of 1024 leaves at most 960 connections; clamp needs `wanted` to be at
    // least 1.
    return static_cast<int>(std::clamp<long>(openFileLimit - kReservedFiles, 1, wanted));
}

ConnectionLimit::Slot& ConnectionLimit::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        Release();
        owner_ = std::move(other.owner_);
    }
    return *this;
}

void ConnectionLimit::Slot::Release() {
    if (owner_) owner_->open_.fetch_sub(1);
    owner_.reset();
}

ConnectionLimit::Slot ConnectionLimit::TryTake(const std::shared_ptr<ConnectionLimit>& limit) {
    int open = limit->open_.load();
    do {
        // A failed exchange reloads `open`, so the limit is checked again before each retry.
        if (open >= limit->limit_) return Slot();
    } while (!limit->open_.compare_exchange_weak(open, open + 1));
    return Slot(limit);
}

void RefuseConnection(boost::asio::ip::tcp::socket& socket, bool tls) {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: application/json\r\n"
        "Content-Length: 23\r\nConnection: close\r\n\r\n{\"error\":\"server_busy\"}";
    if (!tls) ::send(socket.native_handle(), kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    boost::system::error_code ignored;
    socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

std::chrono::milliseconds AcceptBackoff::Failed() {
    // From zero the waits run 50, 100, 200, 400, 800, then stay at 1000 ms.
    wait_ = std::clamp(wait_ * 2, std::chrono::milliseconds(50), std::chrono::milliseconds(1000));
    return wait_;
}

}  // namespace server
