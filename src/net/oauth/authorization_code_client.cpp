#include "net/oauth/authorization_code_client.h"

#include <set>

#include "net/oauth/loopback_redirect_listener.h"
#include "net/oauth/pkce.h"
#include "net/oauth/system_browser.h"
#include "net/wire/http_request.h"
#include "net/wire/url_codec.h"
#include "platform/log.h"

namespace platform::oauth {

using net::AppendQuery;
using net::EncodeParams;
using net::Params;
using net::ParseUrl;

using nlohmann::json;

namespace {

// One request to an address; https ones over TLS, checked against the system's CAs (and `caFile`).
HttpResponse Fetch(const std::string& method, const std::string& address, const std::string& body,
                   const std::string& contentType, const std::string& bearer, const std::string& caFile,
                   const std::function<void(HttpRequest&)>& prepare = {}) {
    HttpResponse res;
    const auto url = ParseUrl(address);
    if (!url) {
        res.error = "not a usable address";
        return res;
    }
    HttpRequest r;
    r.method = method;
    r.host = url->host;
    r.port = url->port;
    r.target = url->target;
    r.body = body;
    r.contentType = contentType;
    r.bearer = bearer;
    r.tls = url->scheme == "https";
    if (r.tls) r.caFile = caFile;
    if (prepare) prepare(r);
    if (r.whenRefused) {
        // As the account service's own client does: start the server, then try until it answers.
        HttpResponse first = PerformHttpRequest(r);
        if (!first.refused) return first;
        r.whenRefused();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(r.retryRefusedSec);
        while (first.refused && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            first = PerformHttpRequest(r);
        }
        return first;
    }
    return PerformHttpRequest(r);
}

std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string ScopeText(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::set<std::string> seen;
    std::string out;
    for (const auto* list : {&first, &second}) {
        for (const auto& s : *list) {
            if (s.empty() || !seen.insert(s).second) continue;
            if (!out.empty()) out += ' ';
            out += s;
        }
    }
    return out;
}

// The provider's refusal in a few words: its OAuth error code, never the body as a whole.
std::string Refusal(const HttpResponse& res) {
    if (res.status == 0) return res.error;
    const json j = json::parse(res.body, nullptr, false);
    const std::string code = j.is_object() ? Text(j, "error") : std::string();
    return "HTTP " + std::to_string(res.status) + (code.empty() ? std::string() : " " + code);
}

AuthorizationCodeClient* defaultInstance = nullptr;

}  // namespace

bool DiscoverEndpoints(const OidcProviderSettings& provider, ProviderEndpoints& out, std::string& error,
                       const std::function<void(HttpRequest&)>& prepare) {
    out.issuer = provider.issuer;
    out.authorization = provider.authorizationEndpoint;
    out.token = provider.tokenEndpoint;
    out.userinfo = provider.userinfoEndpoint;
    if (!out.authorization.empty() && !out.token.empty()) return true;
    if (provider.issuer.empty()) {
        error = "no issuer and no endpoints configured";
        return false;
    }
    std::string base = provider.issuer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const HttpResponse res =
        Fetch("GET", base + "/.well-known/openid-configuration", {}, {}, {}, provider.caFile, prepare);
    if (res.status != 200) {
        error = "discovery failed: " + Refusal(res);
        return false;
    }
    const json j = json::parse(res.body, nullptr, false);
    if (!j.is_object()) {
        error = "discovery gave no JSON object";
        return false;
    }
    // The document must speak for the issuer it was fetched from (OpenID Connect Discovery, 4.3).
    if (Text(j, "issuer") != provider.issuer) {
        error = "discovery names another issuer";
        return false;
    }
    if (out.authorization.empty()) out.authorization = Text(j, "authorization_endpoint");
    if (out.token.empty()) out.token = Text(j, "token_endpoint");
    if (out.userinfo.empty()) out.userinfo = Text(j, "userinfo_endpoint");
    if (out.authorization.empty() || out.token.empty()) {
        error = "discovery gave no authorization or token endpoint";
        return false;
    }
    return true;
}

struct AuthorizationCodeClient::Flow {
    AuthorizationRequest request;
    Done done;
    std::function<void(bool)> browserShown;
    LoopbackRedirectListener listener;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> noBrowser{false};
};

AuthorizationCodeClient::AuthorizationCodeClient() = default;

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
            if (!defaultInstance->running_ || !defaultInstance->ready_.empty()) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void AuthorizationCodeClient::Start(AuthorizationRequest request, Done done,
                                    std::function<void(bool)> browserShown) {
    Cancel();
    Join();
    auto flow = std::make_shared<Flow>();
    flow->request = std::move(request);
    flow->done = std::move(done);
    flow->browserShown = std::move(browserShown);
    {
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

bool AuthorizationCodeClient::Busy() {
    std::lock_guard lock(mutex_);
    return running_ || !ready_.empty();
}

void AuthorizationCodeClient::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(work));
}

void AuthorizationCodeClient::Dispatch() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
    }
    for (auto& work : ready) work();
}

void AuthorizationCodeClient::Run(const std::shared_ptr<Flow>& flow) {
    AuthorizationOutcome out;
    const auto finish = [&](AuthorizationOutcome::Status status, std::string error) {
        out.status = flow->cancelled && status != AuthorizationOutcome::Status::Success
                         ? AuthorizationOutcome::Status::Cancelled
                         : status;
        out.error = std::move(error);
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
    if (!flow->listener.Open(req.redirectPath, error))
        return finish(AuthorizationOutcome::Status::Failed, error);

    const Pkce pkce = Pkce::Make();
    const std::string state = RandomToken();
    out.nonce = req.sendNonce ? RandomToken() : std::string();
    const std::string redirectUri = flow->listener.RedirectUri();
    Params params = {{"response_type", "code"},
                     {"client_id", req.provider.clientId},
                     {"redirect_uri", redirectUri},
                     {"scope", ScopeText(req.provider.scopes, req.scopes)},
                     {"state", state}};
    if (req.sendNonce) params.emplace_back("nonce", out.nonce);
    params.emplace_back("code_challenge", pkce.challenge);
    params.emplace_back("code_challenge_method", "S256");
    const std::string address = AppendQuery(out.endpoints.authorization, params);
    Post([flow, address] {
        if (flow->browserShown) flow->browserShown(true);
        if (!SystemBrowser::Open(address)) {
            flow->noBrowser = true;
            flow->listener.Cancel();
        }
    });

    const RedirectResult redirect = flow->listener.Wait(state, req.timeout);
    Post([flow] {
        if (flow->browserShown) flow->browserShown(false);
    });
    switch (redirect.kind) {
        case RedirectResult::Kind::Code:
            break;
        case RedirectResult::Kind::Error:
            // The player said no at the provider.
            if (redirect.error == "access_denied")
                return finish(AuthorizationOutcome::Status::Cancelled, "the sign-in was declined");
            return finish(AuthorizationOutcome::Status::Failed, "the provider refused: " + redirect.error);
        case RedirectResult::Kind::TimedOut:
            return finish(AuthorizationOutcome::Status::Cancelled, "the browser did not come back in time");
        case RedirectResult::Kind::Cancelled:
            if (flow->noBrowser) {
                out.noBrowser = true;
                return finish(AuthorizationOutcome::Status::Failed, "no browser could be started");
            }
            return finish(AuthorizationOutcome::Status::Cancelled, "the sign-in was cancelled");
        case RedirectResult::Kind::Failed:
            return finish(AuthorizationOutcome::Status::Failed, redirect.error);
    }

    const std::string form = EncodeParams({{"grant_type", "authorization_code"},
                                           {"code", redirect.code},
                                           {"redirect_uri", redirectUri},
                                           {"client_id", req.provider.clientId},
                                           {"code_verifier", pkce.verifier}});
    const HttpResponse res = Fetch("POST", out.endpoints.token, form, "application/x-www-form-urlencoded", {},
                                   req.provider.caFile);
    if (res.status != 200)
        return finish(AuthorizationOutcome::Status::Failed, "token exchange failed: " + Refusal(res));
    const json j = json::parse(res.body, nullptr, false);
    if (!j.is_object() || Text(j, "access_token").empty())
        return finish(AuthorizationOutcome::Status::Failed, "the token answer holds no access token");
    out.tokens.accessToken = Text(j, "access_token");
    out.tokens.idToken = Text(j, "id_token");
    out.tokens.tokenType = Text(j, "token_type");
    out.tokens.scope = Text(j, "scope");
    if (const auto it = j.find("expires_in"); it != j.end() && it->is_number_integer())
        out.tokens.expiresInSec = it->get<int>();

    if (req.fetchUserinfo) {
        if (out.endpoints.userinfo.empty())
            return finish(AuthorizationOutcome::Status::Failed, "the provider has no userinfo endpoint");
        const HttpResponse info =
            Fetch("GET", out.endpoints.userinfo, {}, {}, out.tokens.accessToken, req.provider.caFile);
        out.userinfo = json::parse(info.body, nullptr, false);
        if (info.status != 200 || !out.userinfo.is_object())
            return finish(AuthorizationOutcome::Status::Failed, "userinfo failed: " + Refusal(info));
    }
    finish(AuthorizationOutcome::Status::Success, {});
}

}  // namespace platform::oauth
