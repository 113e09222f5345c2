/*
 * Runs a Google sign-in on top of the shared AuthorizationCodeClient and turns its outcome into a
 * GoogleSignInResult. The provider settings and Configuration must be in place before SignIn,
 * which copies them into the request. When the answer comes, the id token's claims are decoded and
 * checked against that request before the user's fields are filled from them. Success also sets
 * the signed-in flag, which SignOut clears.
 */
#include "net/oauth/google_sign_in.h"

#include <memory>

#include "net/auth_service.h"
#include "net/oauth/authorization_code_client.h"
#include "net/oauth/id_token.h"

namespace platform::oauth {

using nlohmann::json;

namespace {

// Not owned: a test must reset it to null before its instance goes away.
GoogleSignIn* testInstance = nullptr;

// The development provider lives in the account server, which may be our own that is not running yet.
std::function<void(HttpRequest&)> EmbeddedServerStarter() {
    // The settings are read once, when the starter is made, and travel inside the closure; later
    // changes to the preferences do not reach it.
    return [server = AuthServiceSettings::FromPrefs()](HttpRequest& r) {
        AuthService::StartEmbeddedWhenRefused(server, r);
    };
}

std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

GoogleSignIn& GoogleSignIn::DefaultInstance() {
    // Checked on every call and ahead of the static, so a test instance keeps the assets from
    // being read, and a reset to null brings the real instance back.
    if (testInstance) return *testInstance;
    static std::unique_ptr<GoogleSignIn> instance = [] {
        auto g = std::make_unique<GoogleSignIn>();
        const IdentityProviderSettings s = IdentityProviderSettings::FromAssets();
        g->SetProvider(s.google, s.redirectPath, s.timeoutSec);
        g->Configuration.WebClientId = s.webClientId;
        if (s.useDevelopmentProvider) g->prepareFirstRequest = EmbeddedServerStarter();
        return g;
    }();
    return *instance;
}

void GoogleSignIn::SetDefaultInstanceForTesting(GoogleSignIn* instance) { testInstance = instance; }

void GoogleSignIn::SetProvider(OidcProviderSettings provider, std::string redirectPath, int timeoutSec) {
    provider_ = std::move(provider);
    redirectPath_ = std::move(redirectPath);
    timeoutSec_ = timeoutSec;
}

void GoogleSignIn::SignIn(std::function<void(GoogleSignInResult)> done) {
    AuthorizationRequest request;
    request.provider = provider_;
    // The id token's audience is the web client the account service accepts.
    if (!Configuration.WebClientId.empty()) request.provider.clientId = Configuration.WebClientId;
    // The "openid" scope is what makes the provider issue an id token, without which the callback
    // below reports an error.
    request.scopes = {"openid", "profile"};
    if (Configuration.RequestEmail) request.scopes.push_back("email");
    request.sendNonce = true;
    request.redirectPath = redirectPath_;
    request.timeout = std::chrono::seconds(timeoutSec_);
    // Copied rather than moved, so that the next sign-in still has it.
    request.prepareFirstRequest = prepareFirstRequest;
    // Taken before the request is moved away; the audience check needs the very identifier that
    // was sent, even if Configuration changes meanwhile.
    const std::string clientId = request.provider.clientId;
    const bool wantIdToken = Configuration.RequestIdToken;
    // The callback uses `this` to set the flag, so this object must outlive a running sign-in.
    AuthorizationCodeClient::DefaultInstance().Start(
        std::move(request), [this, clientId, wantIdToken, done = std::move(done)](AuthorizationOutcome out) {
            GoogleSignInResult result;
            if (out.status != AuthorizationOutcome::Status::Success) {
                result.status = out.status == AuthorizationOutcome::Status::Cancelled
                                    ? GoogleSignInStatus::Canceled
                                    : GoogleSignInStatus::Error;
                result.error = out.error;
                result.noBrowser = out.noBrowser;
                return done(std::move(result));
            }
            // `result.status` starts as Error, so the early returns below only have to fill in the
            // message.
            const auto claims = IdTokenClaims(out.tokens.idToken);
            if (!claims) {
                result.error = "the provider gave no id token";
                return done(std::move(result));
            }
            if (const std::string misfit =
                    CheckIdTokenClaims(*claims, out.endpoints.issuer, clientId, out.nonce);
                !misfit.empty()) {
                result.error = "the id token does not answer this sign-in (" + misfit + ")";
                return done(std::move(result));
            }
            result.status = GoogleSignInStatus::Success;
            // The nonce goes out together with the raw token, as the service needs both to compare
            // them. Without RequestIdToken both stay empty, though the claims are still checked.
            if (wantIdToken) {
                result.user.IdToken = out.tokens.idToken;
                result.user.Nonce = out.nonce;
            }
            result.user.UserId = Text(*claims, "sub");
            result.user.Email = Text(*claims, "email");
            result.user.DisplayName = Text(*claims, "name");
            result.user.FamilyName = Text(*claims, "family_name");
            result.user.GivenName = Text(*claims, "given_name");
            result.user.ImageUrl = Text(*claims, "picture");
            // Set before `done` runs, so the caller already sees SignedIn() as true.
            signedIn_ = true;
            done(std::move(result));
        });
}

void GoogleSignIn::SignOut() {
    // Cancels on the shared client, so a sign-in still waiting for the browser is ended too.
    AuthorizationCodeClient::DefaultInstance().Cancel();
    signedIn_ = false;
}

}  // namespace platform::oauth
