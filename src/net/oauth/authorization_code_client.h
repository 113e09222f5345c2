#pragma once
// OAuth 2.0 authorization-code sign-in for a desktop game (RFC 8252): OpenID discovery from the issuer,
// PKCE S256, `state` and `nonce`, the system browser, a one-shot loopback redirect listener, the token
// exchange as a form post and, when asked, the userinfo of the new access token. One sign-in at a time
// runs on a thread of its own; its result waits for Dispatch(), which the world runs on the frame loop.
// In the browser (authorization_code_client_web.cpp) the game's page goes to the provider itself and the
// provider sends it back: the sign-in started again after the return takes up the answer.
//
// No token, code or verifier is ever logged; the caller gets the tokens and decides what to keep.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "net/identity_provider_settings.h"
#include "net/wire/http_request.h"
#include "platform/world.h"

namespace platform::oauth {

struct AuthorizationRequest {
    OidcProviderSettings provider;
    std::vector<std::string> scopes;  // after the provider's own, duplicates dropped
    bool sendNonce = true;
    bool fetchUserinfo = false;
    std::string redirectPath = "/oauth2/callback";
    std::chrono::milliseconds timeout{std::chrono::seconds(180)};
    // Shapes the first request to the provider (its discovery); the development provider's server
    // may have to be started first.
    std::function<void(HttpRequest&)> prepareFirstRequest;
};

struct ProviderEndpoints {
    std::string issuer;
    std::string authorization;
    std::string token;
    std::string userinfo;
};

struct TokenSet {
    std::string accessToken;
    std::string idToken;
    std::string tokenType;
    std::string scope;
    int expiresInSec = 0;
};

struct AuthorizationOutcome {
    enum class Status { Success, Cancelled, Failed };
    Status status = Status::Failed;
    TokenSet tokens;
    std::string nonce;  // the one sent, for checking the id token
    ProviderEndpoints endpoints;
    nlohmann::json userinfo;  // with fetchUserinfo
    std::string error;        // a short reason for a log line (never a token)
    bool noBrowser = false;   // failed since no browser could be started
};

// GET issuer + "/.well-known/openid-configuration"; endpoints the settings set win. False with a reason.
// Blocks, so the desktop build only.
bool DiscoverEndpoints(const OidcProviderSettings& provider, ProviderEndpoints& out, std::string& error,
                       const std::function<void(HttpRequest&)>& prepare = {});

class AuthorizationCodeClient : public WorldSystem {
  public:
    using Done = std::function<void(AuthorizationOutcome)>;
    AuthorizationCodeClient();
    // Cancels a sign-in under way and waits for its thread.
    ~AuthorizationCodeClient() override;
    AuthorizationCodeClient(const AuthorizationCodeClient&) = delete;
    AuthorizationCodeClient& operator=(const AuthorizationCodeClient&) = delete;

    // Registered with the world on first use.
    static AuthorizationCodeClient& DefaultInstance();
    // Cancels and ends the default instance's sign-in (at shutdown).
    static void Shutdown();
    // Headless runs: blocks while the default instance's sign-in is under way with nothing to hand
    // over yet, at most maxSec seconds, so the fixed clock does not run ahead of the browser.
    static void WaitForAnswers(double maxSec);
    // True when the page has come back from a provider with the answer to a sign-in started before it
    // left: starting that sign-in again takes the answer up. Never on the desktop, where the answer comes
    // to the running game.
    static bool ReturnedFromProvider();

    // Starts a sign-in; one still under way is cancelled first (its `done` reports Cancelled).
    // `browserShown(true)` runs when the browser is opened and `browserShown(false)` when it is done.
    void Start(AuthorizationRequest request, Done done, std::function<void(bool)> browserShown = {});
    void Cancel();
    // A sign-in is under way or its result waits for Dispatch.
    bool Busy();

    // Runs `work` in the next Dispatch (on the frame loop); safe from any thread.
    void Post(std::function<void()> work);
    void Dispatch();
    void PollInput() override { Dispatch(); }

  private:
    struct Flow;
    void Run(const std::shared_ptr<Flow>& flow);
    void Join();

    std::mutex mutex_;
    std::deque<std::function<void()>> ready_;
    std::shared_ptr<Flow> current_;
    std::thread worker_;
    std::atomic<bool> running_{false};
};

}  // namespace platform::oauth
