/*
 * Signs players in over HTTP and holds the current user with its tokens. Each request goes through
 * Post(), which turns a refusal into an AuthError; SignInRequest() adds the handling shared by the
 * three sign-in calls. Answers, and failures found before anything is sent, reach the caller from
 * Dispatch(), so it has to run regularly. The user can change while a request is on its way, so
 * late profile and refresh answers are checked against user_ and tokens_ before they are applied.
 */
#include "net/auth_service.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/embedded_server.h"
#include "net/http_client.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace platform {

using nlohmann::json;

namespace {

// Status 0 stands for no HTTP answer at all. Otherwise the reason is the body's "error" text, or
// the status when the body has none: an HTML page with 502 gives "http_502".
AuthError ErrorOf(int status, const std::string& body, const std::string& transportError, int retryAfterSec) {
    AuthError e;
    e.status = status;
    e.retryAfterSec = retryAfterSec;
    if (status == 0) {
        e.reason = "unreachable";
        e.message = "no account service: " + transportError;
        return e;
    }
    const json j = json::parse(body, nullptr, false);
    e.reason = j.is_object() && j.contains("error") && j["error"].is_string()
                   ? j["error"].get<std::string>()
                   : "http_" + std::to_string(status);
    e.message = "the account service refused (" + std::to_string(status) + " " + e.reason + ")";
    return e;
}

std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void AuthService::StartEmbeddedWhenRefused(const AuthServiceSettings& settings, HttpRequest& r) {
    // The embedded server speaks plain HTTP: a player who asked for TLS never ends up there.
    if (!settings.startEmbedded || settings.tls || !IsLoopbackHost(settings.host)) return;
    // A copy, because the lambda outlives this call and the caller's settings may be gone when it
    // runs.
    const AuthServiceSettings s = settings;
    r.whenRefused = [s] {
        const std::string exe = FindServerExecutable(s.serverExecutable);
        std::string error;
        if (exe.empty() ||
            !StartDetachedServer(exe, s.port, s.embeddedIdleExitSec, EmbeddedServerLogPath(), error)) {
            LogWarning("Account service: no server of our own could be started" +
                       (error.empty() ? std::string() : ": " + error));
        }
    };
    r.retryRefusedSec = settings.embeddedStartWaitSec;
}

const char* DependencyStatusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

AuthServiceSettings AuthServiceSettings::FromPrefs() {
    AuthServiceSettings s;
    s.ReadPrefs();
    return s;
}

AuthService::AuthService(AuthServiceSettings settings)
    : settings_(std::move(settings)), http_(std::make_unique<HttpClient>()) {}

// Defined here, where HttpClient is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AuthService::~AuthService() = default;

namespace {
// Null until DefaultInstance() is first called; DefaultInstanceIfMade() and WaitForAnswers() read
// it without creating a service.
AuthService* defaultInstance = nullptr;
}

AuthService& AuthService::DefaultInstance() {
    if (!defaultInstance) {
        defaultInstance = new AuthService();
        World::Get().AddSystem(defaultInstance);
    }
    return *defaultInstance;
}

const AuthService* AuthService::DefaultInstanceIfMade() { return defaultInstance; }

void AuthService::WaitForAnswers(double maxSec) {
    if (!defaultInstance) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSec);
    // Only waits for the requests: the loop calls no Dispatch(), so the callbacks of answers that
    // arrive meanwhile are left for a later one.
    while (defaultInstance->http_->InFlight() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void AuthService::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Looks at the settings alone, accepting ports 1 to 65535; no request is sent, so Available
    // does not mean that a server is running.
    const bool sound = !settings_.host.empty() && settings_.port > 0 && settings_.port < 65536;
    deferred_.push_back([done = std::move(done), sound] {
        done(sound ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

void AuthService::Post(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& bearer,
                       std::function<void(int, const std::string&, AuthError)> done) {
    HttpRequest r;
    r.method = method;
    r.host = settings_.host;
    r.port = settings_.port;
    r.target = target;
    r.body = body;
    r.bearer = bearer;
    r.tls = settings_.tls;
    r.caFile = settings_.caFile;
    StartEmbeddedWhenRefused(settings_, r);
    http_->Send(std::move(r), [done = std::move(done)](HttpResponse res) {
        // Any 2xx counts as success and passes an empty error; a failure still passes the status
        // and the raw body.
        const bool ok = res.status >= 200 && res.status < 300;
        done(res.status, res.body,
             ok ? AuthError{} : ErrorOf(res.status, res.body, res.error, res.retryAfterSec));
    });
}

void AuthService::SignInRequest(const std::string& target, const std::string& body, ResultCallback done) {
    Post(
        "POST", target, body, {},
        [this, done = std::move(done)](int status, const std::string& text, AuthError e) {
            AuthResult result;
            // A failed sign-in returns before tokens_ and user_ are touched, so whoever was signed
            // in stays so.
            if (status < 200 || status >= 300) {
                result.error = std::move(e);
                return done(std::move(result));
            }
            const json j = json::parse(text, nullptr, false);
            if (!j.is_object() || Text(j, "userId").empty() || Text(j, "accessToken").empty()) {
                result.error = {status, "bad_answer", "the account service gave an answer without a user", 0};
                return done(std::move(result));
            }
            result.ok = true;
            result.user = {Text(j, "userId"), Text(j, "email"), Text(j, "displayName"), Text(j, "photoUrl")};
            // Tokens and user are both set before StateChanged, so its listeners see the new
            // account whole, and done runs after them. An answer without a refresh token is
            // accepted; RefreshAccessTokenAsync() then fails with 401 without asking the service.
            tokens_ = {Text(j, "accessToken"), Text(j, "refreshToken")};
            user_ = result.user;
            StateChanged.Invoke();
            done(std::move(result));
        });
}

void AuthService::SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                                  ResultCallback done) {
    SignInRequest("/v1/signin", json{{"email", email}, {"password", password}}.dump(), std::move(done));
}

void AuthService::CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                                      const std::string& displayName, ResultCallback done) {
    SignInRequest("/v1/signup",
                  json{{"email", email}, {"password", password}, {"displayName", displayName}}.dump(),
                  std::move(done));
}

void AuthService::SignInWithCredentialAsync(const AuthCredential& credential, ResultCallback done) {
    json body = {{"provider", credential.provider}};
    // Empty credential fields are left out of the body rather than sent as empty strings.
    if (!credential.idToken.empty()) body["idToken"] = credential.idToken;
    if (!credential.accessToken.empty()) body["accessToken"] = credential.accessToken;
    if (!credential.nonce.empty()) body["nonce"] = credential.nonce;
    SignInRequest("/v1/signin/idp", body.dump(), std::move(done));
}

void AuthService::UpdateUserProfileAsync(const std::string& displayName, const std::string& photoUrl,
                                         DoneCallback done) {
    if (!user_ || tokens_.access.empty()) {
        // Deferred rather than called at once, so done runs from Dispatch() here as it does for a
        // real answer.
        deferred_.push_back([done = std::move(done)] {
            done(false, {401, "invalid_token", "not signed in", 0});
        });
        return;
    }
    json body = {{"displayName", displayName}};
    if (!photoUrl.empty()) body["photoUrl"] = photoUrl;
    const std::string userId = user_->UserId;
    Post("PATCH", "/v1/me", body.dump(), tokens_.access,
         [this, userId, done = std::move(done)](int status, const std::string& text, AuthError e) {
             if (status < 200 || status >= 300) return done(false, std::move(e));
             const json j = json::parse(text, nullptr, false);
             // The id was captured at sending: if another account has signed in since, its name
             // and photo are left alone, yet done reports success because the service accepted the
             // change.
             if (user_ && user_->UserId == userId && j.is_object()) {
                 user_->DisplayName = Text(j, "displayName");
                 user_->PhotoUrl = Text(j, "photoUrl");
             }
             done(true, {});
         });
}

void AuthService::RefreshAccessTokenAsync(DoneCallback done) {
    if (!user_ || tokens_.refresh.empty()) {
        deferred_.push_back([done = std::move(done)] {
            done(false, {401, "invalid_token", "not signed in", 0});
        });
        return;
    }
    // Kept to recognise the session when the answer comes: after a sign-out tokens_.refresh is
    // empty, the comparison fails and the late access token is dropped.
    const std::string refresh = tokens_.refresh;
    Post("POST", "/v1/token", json{{"refreshToken", refresh}}.dump(), {},
         [this, refresh, done = std::move(done)](int status, const std::string& text, AuthError e) {
             if (status < 200 || status >= 300) return done(false, std::move(e));
             const json j = json::parse(text, nullptr, false);
             const std::string access = j.is_object() ? Text(j, "accessToken") : std::string();
             // A sign-out or another sign-in while it was on its way keeps its own tokens.
             if (access.empty() || tokens_.refresh != refresh)
                 return done(false, {status, "bad_answer", "no access token for this account", 0});
             tokens_.access = access;
             done(true, {});
         });
}

void AuthService::SignOut() {
    // Remembered so that a second sign-out in a row does not raise StateChanged again.
    const bool had = user_.has_value();
    if (!tokens_.refresh.empty()) {
        // Built before the tokens are cleared, since the request carries the refresh token. The
        // local sign-out does not wait for the answer, and a failure is only logged.
        Post("POST", "/v1/signout", json{{"refreshToken", tokens_.refresh}}.dump(), {},
             [](int status, const std::string&, AuthError e) {
                 if (status != 200) LogWarning("Account service: sign-out not confirmed: " + e.message);
             });
    }
    tokens_ = {};
    user_.reset();
    if (had) StateChanged.Invoke();
}

bool AuthService::Idle() const { return http_->Idle() && deferred_.empty(); }

void AuthService::Dispatch() {
    // Taken out first because a callback may defer another: that one lands in the emptied
    // deferred_ and runs at the next Dispatch(), and the loop's iterators stay valid.
    auto ready = std::move(deferred_);
    deferred_.clear();
    for (auto& f : ready) f();
    http_->Dispatch();
}

}  // namespace platform
