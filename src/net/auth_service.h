#pragma once
// The authentication service, client side, spoken with bubbles-server's account service
// (server/ACCOUNTS.md): sign in with e-mail and password, create a user, sign in with an identity
// provider's token, the current user, profile updates and sign-out. Requests run on the HTTP client's
// thread; every callback runs in Dispatch() on the frame loop (the shared service dispatches in the
// input phase of every frame). Call every member on the main thread.
//
// Tokens are held in memory for this run only and never logged; nothing of them is stored.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/embedded_server.h"
#include "platform/event.h"
#include "platform/world.h"

namespace platform {

class HttpClient;
struct HttpRequest;

enum class DependencyStatus { Available, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

struct AuthUser {
    std::string UserId;
    std::string Email;
    std::string DisplayName;
    std::string PhotoUrl;
};

// A failed request: `reason` is the service's refusal ("invalid_credentials", "email_taken", ...), or
// "unreachable" when no service answered; `message` reads well in a log line.
struct AuthError {
    int status = 0;
    std::string reason;
    std::string message;
    int retryAfterSec = 0;
};

struct AuthResult {
    bool ok = false;
    AuthUser user;
    AuthError error;
};

struct AuthCredential {
    std::string provider;     // "google" or "facebook"
    std::string idToken;      // google
    std::string accessToken;  // facebook
    std::string nonce;        // google: the authorization's, which the id token must carry
};

// The room server's address: with TLS the requests are HTTPS.
struct AuthServiceSettings : ServerAddress {
    int embeddedStartWaitSec = 5;
    static AuthServiceSettings FromPrefs();
};

class AuthService : public WorldSystem {
  public:
    using ResultCallback = std::function<void(AuthResult)>;
    using DoneCallback = std::function<void(bool ok, AuthError error)>;

    explicit AuthService(AuthServiceSettings settings = AuthServiceSettings::FromPrefs());
    ~AuthService() override;
    // The default instance, registered with the world so that it dispatches every frame.
    static AuthService& DefaultInstance();
    // The default instance when it has been made, else null (makes none).
    static const AuthService* DefaultInstanceIfMade();

    // Whether the service can be used (its settings are sound); answered in a later Dispatch.
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Raised when the current user changes (sign-in, sign-out).
    Event StateChanged;

    void SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                         ResultCallback done);
    // Our service names the account when it is made.
    void CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password,
                                             const std::string& displayName, ResultCallback done);
    void SignInWithCredentialAsync(const AuthCredential& credential, ResultCallback done);
    // Changes the current user's name and photo address; fails without a current user.
    void UpdateUserProfileAsync(const std::string& displayName, const std::string& photoUrl,
                                DoneCallback done);
    // Forgets the current user and revokes its tokens on the service.
    void SignOut();

    const std::optional<AuthUser>& CurrentUser() const { return user_; }
    // The current user's access token, for the service's other requests (scores, leaderboards); empty
    // while signed out. Never logged.
    const std::string& AccessToken() const { return tokens_.access; }
    // A new access token for the refresh token (an access token lives an hour); done(false) when there
    // is none, the user changed meanwhile or the service refused it.
    void RefreshAccessTokenAsync(DoneCallback done);
    // Blocks until the default instance (if made) has no request on its way, at most maxSec seconds.
    static void WaitForAnswers(double maxSec);
    bool Idle() const;

    void Dispatch();
    void PollInput() override { Dispatch(); }

    // When the settings ask for it, a request refused on loopback starts our own server and tries again
    // (the sign-in providers' first request uses it too).
    static void StartEmbeddedWhenRefused(const AuthServiceSettings& settings, HttpRequest& request);

  private:
    struct Tokens {
        std::string access;
        std::string refresh;
    };
    void Post(const std::string& method, const std::string& target, const std::string& body,
              const std::string& bearer, std::function<void(int, const std::string&, AuthError)> done);
    void SignInRequest(const std::string& target, const std::string& body, ResultCallback done);

    AuthServiceSettings settings_;
    std::unique_ptr<HttpClient> http_;
    std::optional<AuthUser> user_;
    Tokens tokens_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace platform
