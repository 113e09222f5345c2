/*
 * Carries a sign-in across a page change as a chain of callbacks. Flow::Begin either takes up a
 * saved Pending and goes to Exchange, or settles the endpoints and leaves through GoToProvider.
 * Success, failure and cancelling all end in Finish, which works once per Flow. The client's
 * current_ keeps the Flow alive, while request callbacks hold weak references, so late answers are
 * dropped. Dispatch must keep running, since it delivers both the Flow's HTTP answers and the
 * posted work.
 */
#include "net/oauth/authorization_code_client.h"

#include "net/browser_page.h"
#include "net/http_client.h"
#include "net/oauth/authorization_steps.h"
#include "net/oauth/loopback_redirect_listener.h"
#include "net/oauth/system_browser.h"
#include "net/wire/url_codec.h"

// The browser's sign-in. The game's page itself goes to the provider and comes back with the answer in
// its query, which starts the game anew: what the answer must be checked against and exchanged with (the
// state, the PKCE verifier, the nonce, the endpoints) waits in the tab's session storage meanwhile. The
// sign-in started again after the return finds it there and goes on with the token exchange. Requests
// go through the browser's fetch; nothing blocks and everything runs on the frame loop.

namespace platform::oauth {

using nlohmann::json;

namespace {

// One key for the whole tab: saving a new sign-in replaces the one that was waiting.
constexpr const char* kPendingKey = "bubbles.signin";

AuthorizationCodeClient* defaultInstance = nullptr;

// A sign-in whose page has gone to the provider.
struct Pending {
    // Kept so that the exchange after the return needs no second discovery.
    ProviderEndpoints endpoints;
    AuthorizationSecrets secrets;
    // The token request must repeat the redirect URI of the authorization request exactly.
    std::string redirectUri;
};

// An absent member and one of another type both read as empty, which LoadPending refuses for the
// state and the verifier.
std::string Field(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void SavePending(const AuthorizationRequest& req, const Pending& p) {
    const json j = {{"clientId", req.provider.clientId},
                    {"issuer", p.endpoints.issuer},
                    {"authorization", p.endpoints.authorization},
                    {"token", p.endpoints.token},
                    {"userinfo", p.endpoints.userinfo},
                    {"redirectUri", p.redirectUri},
                    {"state", p.secrets.state},
                    {"verifier", p.secrets.verifier},
                    {"nonce", p.secrets.nonce}};
    page::SessionSet(kPendingKey, j.dump());
}

// The waiting sign-in, when it was started for this provider and client.
std::optional<Pending> LoadPending(const AuthorizationRequest& req) {
    const auto text = page::SessionGet(kPendingKey);
    if (!text) return std::nullopt;
    const json j = json::parse(*text, nullptr, false);
    // Client id and issuer must match, so an answer meant for Google is not spent on a Facebook
    // sign-in. The nonce may be empty, since a request can go without one. A mismatch leaves the
    // entry in storage.
    if (!j.is_object() || Field(j, "clientId") != req.provider.clientId ||
        Field(j, "issuer") != req.provider.issuer || Field(j, "state").empty() ||
        Field(j, "verifier").empty())
        return std::nullopt;
    Pending p;
    p.endpoints.issuer = Field(j, "issuer");
    p.endpoints.authorization = Field(j, "authorization");
    p.endpoints.token = Field(j, "token");
    p.endpoints.userinfo = Field(j, "userinfo");
    p.redirectUri = Field(j, "redirectUri");
    p.secrets.state = Field(j, "state");
    p.secrets.verifier = Field(j, "verifier");
    p.secrets.nonce = Field(j, "nonce");
    return p;
}

}  // namespace

// Must be owned by a shared_ptr before Begin runs, because the callbacks take weak and shared
// references to it.
struct AuthorizationCodeClient::Flow : std::enable_shared_from_this<Flow> {
    using Status = AuthorizationOutcome::Status;
    using Answer = std::function<void(Flow&, const HttpResponse&)>;

    // A plain pointer is enough: the client's destructor finishes the current flow while the
    // client still exists.
    AuthorizationCodeClient* client = nullptr;
    AuthorizationRequest request;
    Done done;
    std::function<void(bool)> browserShown;
    LoopbackRedirectListener listener;
    // Its answers are delivered from the client's Dispatch, and just while this flow is the
    // current one.
    HttpClient http;
    AuthorizationOutcome out;
    Pending pending;
    bool finished = false;

    void Begin() {
        std::string error;
        if (!listener.Open(request.redirectPath, error)) return Finish(Status::Failed, error);
        if (auto saved = LoadPending(request)) {
            // Removed before the answer is judged, so reloading the page does not try the same
            // code a second time.
            page::SessionRemove(kPendingKey);
            const RedirectResult redirect = listener.Wait(saved->secrets.state, request.timeout);
            // A page that came without the answer leaves the old sign-in behind; a new one starts.
            if (redirect.kind != RedirectResult::Kind::TimedOut) {
                // From here on the saved values replace fresh ones: the provider's answer fits
                // just the state, verifier and nonce it was asked with.
                pending = std::move(*saved);
                out.endpoints = pending.endpoints;
                out.nonce = pending.secrets.nonce;
                return Exchange(redirect);
            }
        }
        bool enough = false;
        if (!ConfiguredEndpoints(request.provider, out.endpoints, enough, error))
            return Finish(Status::Failed, error);
        if (enough) return GoToProvider();
        Request("GET", DiscoveryAddress(request.provider), {}, {}, {}, request.prepareFirstRequest,
                [](Flow& f, const HttpResponse& res) {
                    std::string why;
                    if (!ReadDiscovery(f.request.provider, res, f.out.endpoints, why))
                        return f.Finish(Status::Failed, why);
                    f.GoToProvider();
                });
    }

    // Sends a request whose answer `then` reads on the frame loop, unless the sign-in is over by then.
    void Request(const std::string& method, const std::string& address, const std::string& body,
                 const std::string& contentType, const std::string& bearer,
                 const std::function<void(HttpRequest&)>& prepare, Answer then) {
        auto r = RequestTo(method, address, body, contentType, bearer, request.provider.caFile);
        // Holds a weak reference, since the flow owns `http` and `http` owns this callback: a
        // shared one would form a cycle and keep the flow alive. The `finished` check drops an
        // answer that comes after a cancel.
        auto deliver = [weak = weak_from_this(), then](const HttpResponse& res) {
            if (auto f = weak.lock(); f && !f->finished) then(*f, res);
        };
        if (!r) {
            HttpResponse res;
            res.error = "not a usable address";
            // Posted and not called directly, so `then` runs after Request has returned, whether
            // the address was usable or not.
            return client->Post([deliver, res] { deliver(res); });
        }
        if (prepare) prepare(*r);
        http.Send(std::move(*r), [deliver](HttpResponse res) { deliver(res); });
    }

    void GoToProvider() {
        pending.endpoints = out.endpoints;
        pending.secrets = AuthorizationSecrets::Make(request.sendNonce);
        pending.redirectUri = listener.RedirectUri();
        out.nonce = pending.secrets.nonce;
        const std::string address =
            AuthorizationAddress(request, pending.endpoints, pending.redirectUri, pending.secrets);
        // Must be stored before the browser is sent off: leaving the page ends this run, and the
        // next one has nothing else to go on.
        SavePending(request, pending);
        client->Post([weak = weak_from_this(), address] {
            auto f = weak.lock();
            // The player may have cancelled between the post and this Dispatch; the page must then
            // stay where it is.
            if (!f || f->finished) return;
            if (f->browserShown) f->browserShown(true);
            if (!SystemBrowser::Open(address)) {
                // The page stays, so no answer will come for the saved entry. When the page does
                // leave, Finish is not called and the client stays busy until then.
                page::SessionRemove(kPendingKey);
                f->out.noBrowser = true;
                f->Finish(Status::Failed, "no browser could be started");
            }
        });
    }

    void Exchange(const RedirectResult& redirect) {
        // Passes false because the page is already back from the provider, so a browser that
        // failed to start cannot be the cause.
        if (const auto verdict = JudgeRedirect(redirect, false))
            return Finish(verdict->first, verdict->second);
        Request("POST", pending.endpoints.token,
                TokenForm(redirect.code, pending.redirectUri, request.provider.clientId,
                          pending.secrets.verifier),
                "application/x-www-form-urlencoded", {}, {}, [](Flow& f, const HttpResponse& res) {
                    if (const auto verdict = ReadTokens(res, f.out.tokens))
                        return f.Finish(verdict->first, verdict->second);
                    if (!f.request.fetchUserinfo) return f.Finish(Status::Success, {});
                    if (f.out.endpoints.userinfo.empty())
                        return f.Finish(Status::Failed, "the provider has no userinfo endpoint");
                    // Runs just when userinfo was asked for; a failure here fails the whole
                    // sign-in, although the tokens have already been read.
                    f.Request("GET", f.out.endpoints.userinfo, {}, {}, f.out.tokens.accessToken, {},
                              [](Flow& g, const HttpResponse& info) {
                                  if (const auto verdict = ReadUserinfo(info, g.out.userinfo))
                                      return g.Finish(verdict->first, verdict->second);
                                  g.Finish(Status::Success, {});
                              });
                });
    }

    void Finish(Status status, std::string error) {
        // The first ending wins: an error that follows a cancel changes neither the status nor the
        // message.
        if (finished) return;
        finished = true;
        out.status = status;
        out.error = std::move(error);
        // The shared reference keeps this object alive when current_ is reset below and until
        // `done` has run. Posting comes before the lock because Post takes the same mutex.
        client->Post([self = shared_from_this()] {
            if (self->done) self->done(std::move(self->out));
        });
        std::lock_guard lock(client->mutex_);
        if (client->current_.get() == this) client->current_.reset();
        client->running_ = false;
    }
};

AuthorizationCodeClient::AuthorizationCodeClient() = default;

AuthorizationCodeClient::~AuthorizationCodeClient() { Cancel(); }

AuthorizationCodeClient& AuthorizationCodeClient::DefaultInstance() {
    if (!defaultInstance) {
        defaultInstance = new AuthorizationCodeClient();
        World::Get().AddSystem(defaultInstance);
    }
    return *defaultInstance;
}

// The page may be leaving for the provider: the waiting sign-in stays in the session storage.
void AuthorizationCodeClient::Shutdown() {
    if (!defaultInstance) return;
    std::shared_ptr<Flow> flow;
    {
        std::lock_guard lock(defaultInstance->mutex_);
        // Copied out so that the lock is released before Finish, which takes the mutex itself.
        flow = defaultInstance->current_;
    }
    // Calls Finish directly, because Cancel() would also remove the saved entry that the next page
    // needs.
    if (flow) flow->Finish(AuthorizationOutcome::Status::Cancelled, "the sign-in was cancelled");
}

// Answers arrive between frames; there is nothing to wait for on the frame loop's own thread.
void AuthorizationCodeClient::WaitForAnswers(double /*maxSec*/) {}

bool AuthorizationCodeClient::ReturnedFromProvider() {
    const auto query = net::ParseQuery(page::Query());
    const auto state = query.find("state");
    // Tells just that an answer is likely: a query like "?state=abc&code=xyz" together with a
    // saved entry. The state is not compared here; Begin hands the saved one to the listener for
    // that.
    return state != query.end() && !state->second.empty() && page::SessionGet(kPendingKey).has_value();
}

void AuthorizationCodeClient::Start(AuthorizationRequest request, Done done,
                                    std::function<void(bool)> browserShown) {
    // After a return from the provider there is no current flow yet, so this leaves the saved
    // entry alone and Begin can find it.
    Cancel();
    auto flow = std::make_shared<Flow>();
    flow->client = this;
    flow->request = std::move(request);
    flow->done = std::move(done);
    flow->browserShown = std::move(browserShown);
    {
        // Set before Begin, which may finish at once, for example when the listener cannot open;
        // setting it afterwards would leave the client busy for good.
        std::lock_guard lock(mutex_);
        current_ = flow;
        running_ = true;
    }
    flow->Begin();
}

void AuthorizationCodeClient::Cancel() {
    std::shared_ptr<Flow> flow;
    {
        std::lock_guard lock(mutex_);
        flow = current_;
    }
    if (!flow) return;
    // Reached just with a flow under way; its saved entry goes too, so a later sign-in does not
    // take it up.
    page::SessionRemove(kPendingKey);
    flow->Finish(AuthorizationOutcome::Status::Cancelled, "the sign-in was cancelled");
}

void AuthorizationCodeClient::Dispatch() {
    // This copy keeps the flow and its HTTP client alive while answers are delivered, since an
    // answer may finish the flow and reset current_.
    std::shared_ptr<Flow> flow;
    {
        std::lock_guard lock(mutex_);
        flow = current_;
    }
    // Answers come first, so what they post, such as the final outcome, still runs in this same
    // Dispatch.
    if (flow) flow->http.Dispatch();
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and run without it, so `done` may start another sign-in right
        // away.
        ready.swap(ready_);
    }
    for (auto& work : ready) work();
}

}  // namespace platform::oauth
