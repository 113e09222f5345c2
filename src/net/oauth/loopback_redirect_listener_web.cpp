#include "net/oauth/loopback_redirect_listener.h"

#include <map>

#include "net/browser_page.h"
#include "net/wire/url_codec.h"

// In the browser the provider sends the game's own page back, the answer in its query: the page is the
// redirect address, and the answer is read from it when the listener opens. Nothing blocks: Wait()
// tells at once what the page brought.

namespace platform::oauth {

namespace {

// The authorization response's parameters, taken off the address once read so a reload cannot bring
// the same answer twice.
constexpr const char* kResponseParams[] = {"code", "state", "error", "error_description", "error_uri", "iss"};

}  // namespace

struct LoopbackRedirectListener::Impl {
    std::map<std::string, std::string> query;
    std::atomic<bool> cancelled{false};
};

LoopbackRedirectListener::LoopbackRedirectListener() : impl_(std::make_unique<Impl>()) {}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::Open(const std::string& path, std::string& error) {
    path_ = path.empty() || path.front() != '/' ? "/" + path : path;
    const page::Origin origin = page::CurrentOrigin();
    if (origin.host.empty()) {
        error = "the page has no address to come back to";
        return false;
    }
    port_ = origin.port;
    impl_->query = net::ParseQuery(page::Query());
    return true;
}

std::string LoopbackRedirectListener::RedirectUri() const {
    if (port_ == 0) return {};
    return page::Address();
}

void LoopbackRedirectListener::Cancel() { impl_->cancelled = true; }

RedirectResult LoopbackRedirectListener::Wait(const std::string& expectedState,
                                              std::chrono::milliseconds /*timeout*/) {
    RedirectResult result;
    if (port_ == 0) {
        result.error = "the listener is not open";
        return result;
    }
    auto& q = impl_->query;
    const bool answered =
        !q["state"].empty() && q["state"] == expectedState && (!q["error"].empty() || !q["code"].empty());
    if (impl_->cancelled) {
        result.kind = RedirectResult::Kind::Cancelled;
        return result;
    }
    if (!answered) {
        // An answer with another state belongs to no sign-in of ours: as good as none.
        result.kind = RedirectResult::Kind::TimedOut;
        return result;
    }
    if (!q["error"].empty()) {
        result.kind = RedirectResult::Kind::Error;
        result.error = q["error"];
        result.errorDescription = q["error_description"];
    } else {
        result.kind = RedirectResult::Kind::Code;
        result.code = q["code"];
    }
    net::Params keep;
    for (const auto& [name, value] : net::ParseQuery(page::Query())) {
        bool response = false;
        for (const char* r : kResponseParams) response = response || name == r;
        if (!response) keep.emplace_back(name, value);
    }
    page::ReplaceAddress(net::AppendQuery(page::Address(), keep));
    q.clear();
    return result;
}

}  // namespace platform::oauth
