#pragma once
// The one-shot redirect receiver of a desktop sign-in (RFC 8252, section 7.3): listens on 127.0.0.1 on a
// port the system picks, answers the browser with a short page and hands over the authorization
// response whose `state` matches. Requests for other paths and answers with another `state` are refused
// and the listener goes on waiting, so a stray or forged request cannot end the sign-in.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace platform::oauth {

struct RedirectResult {
    enum class Kind { Code, Error, TimedOut, Cancelled, Failed };
    Kind kind = Kind::Failed;
    std::string code;              // Kind::Code
    std::string error;             // Kind::Error: the provider's error code; Kind::Failed: what broke
    std::string errorDescription;  // Kind::Error, when the provider gave one
};

class LoopbackRedirectListener {
  public:
    LoopbackRedirectListener();
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    // Binds 127.0.0.1 on an ephemeral port for redirects to `path` (e.g. "/callback"). False with a reason.
    bool Open(const std::string& path, std::string& error);
    // "http://127.0.0.1:PORT/path"; empty before Open.
    std::string RedirectUri() const;
    int port() const { return port_; }

    // Blocks until the browser brings a response for the path with this `state`, the time is up, or
    // Cancel() is called from another thread. Call once.
    RedirectResult Wait(const std::string& expectedState, std::chrono::milliseconds timeout);
    // Safe from any thread; Wait then returns Cancelled.
    void Cancel();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    int port_ = 0;
};

}  // namespace platform::oauth
