/*
 * Runs a sign-in from discovery to the token exchange on a worker thread with blocking requests.
 * The worker reaches the game through Post alone, and Dispatch runs that work on the frame loop.
 * The mutex guards the queue and the current flow, which Cancel, the worker and the frame loop
 * share. Start cancels and joins the previous worker first, so there is one at most. Cancelling
 * wakes the listener's wait, but a request under way runs to its end before Join returns.
 */
#include "net/oauth/authorization_code_client.h"

#include <chrono>
#include <thread>

#include "net/oauth/authorization_steps.h"
#include "net/oauth/loopback_redirect_listener.h"
#include "net/oauth/system_browser.h"
#include "net/wire/http_request.h"

// The desktop's sign-in: one thread per sign-in, blocking requests and a loopback listener.

namespace platform::oauth {

namespace {

// One request to an address; with `prepare` as the account service's own client does it: start the
// server when nothing answers, then try until it does.
HttpResponse Fetch(const std::string& method, const std::string& address, const std::string& body,
                   const std::string& contentType, const std::string& bearer, const std::string& caFile,
                   const std::function<void(HttpRequest&)>& prepare = {}) {
    auto r = RequestTo(method, address, body, contentType, bearer, caFile);
    if (!r) {
        HttpResponse res;
        res.error = "not a usable address";
        return res;
    }
    if (prepare) prepare(*r);
    if (r->whenRefused) {
        HttpResponse first = PerformHttpRequest(*r);
        // Just a refused connection leads to another try; any other result, good or bad, goes
        // straight back to the caller.
        if (!first.refused) return first;
        r->whenRefused();
        // Tries again every 100 ms for up to retryRefusedSec seconds; when the time is up, the
        // last refused response is returned.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(r->retryRefusedSec);
        while (first.refused && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            first = PerformHttpRequest(*r);
        }
        return first;
    }
    return PerformHttpRequest(*r);
}

// Stays null until DefaultInstance() is called, so Shutdown and WaitForAnswers do nothing in a run
// without a sign-in.
AuthorizationCodeClient* defaultInstance = nullptr;

}  // namespace

bool DiscoverEndpoints(const OidcProviderSettings& provider, ProviderEndpoints& out, std::string& error,
                       const std::function<void(HttpRequest&)>& prepare) {
    bool enough = false;
    if (!ConfiguredEndpoints(provider, out, enough, error)) return false;
    // When the settings already give enough endpoints, no request goes out and `prepare` is not
    // called.
    if (enough) return true;
    const HttpResponse res = Fetch("GET", DiscoveryAddress(provider), {}, {}, {}, provider.caFile, prepare);
    return ReadDiscovery(provider, res, out, error);
}

// Shared by the worker and the work it posts; the shared pointers keep it alive until the last
// posted call has run, even after the worker has ended.
struct AuthorizationCodeClient::Flow {
    AuthorizationRequest request;
    Done done;
    std::function<void(bool)> browserShown;
    LoopbackRedirectListener listener;
    std::atomic<bool> cancelled{false};
    // Set on the frame loop and read by the worker once its wait is over, hence atomic.
    std::atomic<bool> noBrowser{false};
};

AuthorizationCodeClient::AuthorizationCodeClient() = default;

// Cancelling first ends the listener's wait early. The join is required: destroying a std::thread
// that is still joinable terminates the program.
AuthorizationCodeClient::~AuthorizationCodeClient() {
    Cancel();
    Join();
}

AuthorizationCodeClient& AuthorizationCodeClient::DefaultInstance() {
    if (!defaultInstance) {
        defaultInstance = new AuthorizationCodeClient();
        World::Get().AddSystem(defaultInstance);
    }
    return *defaultInstance;
}

void AuthorizationCodeClient::Shutdown() {
    if (!defaultInstance) return;
    defaultInstance->Cancel();
    defaultInstance->Join();
}

void AuthorizationCodeClient::WaitForAnswers(double maxSec) {
    if (!defaultInstance) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSec);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(defaultInstance->mutex_);
            // Also returns when work is queued, because opening the browser is such work: the
            // caller has to get back to Dispatch or the sign-in could not go on.
            if (!defaultInstance->running_ || !defaultInstance->ready_.empty()) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool AuthorizationCodeClient::ReturnedFromProvider() { return false; }

void AuthorizationCodeClient::Start(AuthorizationRequest request, Done done,
                                    std::function<void(bool)> browserShown) {
    // The old worker must be gone before worker_ is assigned again, since assigning to a joinable
    // std::thread terminates the program. Its outcome is queued by then, ahead of anything the new
    // sign-in posts.
    Cancel();
    Join();
    auto flow = std::make_shared<Flow>();
    flow->request = std::move(request);
    flow->done = std::move(done);
    flow->browserShown = std::move(browserShown);
    {
        // Set before the thread starts; a worker that fails at once would otherwise clear running_
        // first and have it set to true after it ended.
        std::lock_guard lock(mutex_);
        current_ = flow;
        running_ = true;
    }
    worker_ = std::thread([this, flow] { Run(flow); });
}

void AuthorizationCodeClient::Cancel() {
    std::lock_guard lock(mutex_);
    if (!current_) return;
    current_->cancelled = true;
    current_->listener.Cancel();
}

void AuthorizationCodeClient::Join() {
    if (worker_.joinable()) worker_.join();
}

void AuthorizationCodeClient::Dispatch() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the work runs without the lock: it may call Post or Start, which
        // take the mutex themselves. What it posts waits for the next Dispatch.
        ready.swap(ready_);
    }
    for (auto& work : ready) work();
}

void AuthorizationCodeClient::Run(const std::shared_ptr<Flow>& flow) {
    AuthorizationOutcome out;
    // Ends the sign-in on every path. After a cancel any failure is reported as Cancelled,
    // whatever step it came from, but tokens that already arrived still count as Success.
    const auto finish = [&](AuthorizationOutcome::Status status, std::string error) {
        out.status = flow->cancelled && status != AuthorizationOutcome::Status::Success
                         ? AuthorizationOutcome::Status::Cancelled
                         : status;
        out.error = std::move(error);
        // Queued before running_ falls, so Busy() has no gap between the two. Post takes the
        // mutex, so it must not be called under the lock below.
        Post([flow, out = std::move(out)]() mutable {
            if (flow->done) flow->done(std::move(out));
        });
        std::lock_guard lock(mutex_);
        if (current_ == flow) current_.reset();
        running_ = false;
    };
    const AuthorizationRequest& req = flow->request;
    std::string error;
    if (!DiscoverEndpoints(req.provider, out.endpoints, error, req.prepareFirstRequest))
        return finish(AuthorizationOutcome::Status::Failed, error);
    // Opened before the authorization address is built, since the redirect URI in that address
    // comes from the listener.
    if (!flow->listener.Open(req.redirectPath, error))
        return finish(AuthorizationOutcome::Status::Failed, error);

    const AuthorizationSecrets secrets = AuthorizationSecrets::Make(req.sendNonce);
    out.nonce = secrets.nonce;
    const std::string redirectUri = flow->listener.RedirectUri();
    const std::string address = AuthorizationAddress(req, out.endpoints, redirectUri, secrets);
    // The browser is opened on the frame loop while this thread goes on to wait for the redirect.
    Post([flow, address] {
        if (flow->browserShown) flow->browserShown(true);
        if (!SystemBrowser::Open(address)) {
            // Set before the cancel, so the woken worker can tell a missing browser from a player
            // who cancelled.
            flow->noBrowser = true;
            flow->listener.Cancel();
        }
    });

    const RedirectResult redirect = flow->listener.Wait(secrets.state, req.timeout);
    Post([flow] {
        if (flow->browserShown) flow->browserShown(false);
    });
    if (const auto verdict = JudgeRedirect(redirect, flow->noBrowser)) {
        out.noBrowser = flow->noBrowser && redirect.kind == RedirectResult::Kind::Cancelled;
        return finish(verdict->first, verdict->second);
    }

    // The redirect URI must be the one sent in the authorization address, and the verifier the one
    // whose challenge went with it, or the provider refuses the code.
    const HttpResponse res =
        Fetch("POST", out.endpoints.token,
              TokenForm(redirect.code, redirectUri, req.provider.clientId, secrets.verifier),
              "application/x-www-form-urlencoded", {}, req.provider.caFile);
    // A verdict means the sign-in ends here; without one the tokens are in `out`.
    if (const auto verdict = ReadTokens(res, out.tokens)) return finish(verdict->first, verdict->second);

    if (req.fetchUserinfo) {
        if (out.endpoints.userinfo.empty())
            return finish(AuthorizationOutcome::Status::Failed, "the provider has no userinfo endpoint");
        const HttpResponse info =
            Fetch("GET", out.endpoints.userinfo, {}, {}, out.tokens.accessToken, req.provider.caFile);
        if (const auto verdict = ReadUserinfo(info, out.userinfo))
            return finish(verdict->first, verdict->second);
    }
    finish(AuthorizationOutcome::Status::Success, {});
}

}  // namespace platform::oauth
