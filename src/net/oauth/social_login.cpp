/*
 * Signs the player in to a social network through the shared authorization code client and keeps
 * the resulting access token. A successful sign-in fills token_ and writes it to the credential
 * store as JSON; Init() reads that entry back at the next start and drops it when it is no longer
 * usable. SetProvider() has to run before a sign-in, because the request is built from the
 * settings it leaves; DefaultInstance() does so for the instance it makes.
 */
#include "net/oauth/social_login.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "net/auth_service.h"
#include "net/oauth/authorization_code_client.h"
#include "net/wire/url_codec.h"
#include "platform/credential_store.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace platform::oauth {

using net::UrlEncode;

using nlohmann::json;

namespace {

constexpr const char* kTokenEntry = "SocialLoginAccessToken";
constexpr const char* kActivations = "SocialLoginActivations";

SocialLogin* testInstance = nullptr;

// A missing member, one that is not a string, and a `j` that is no object give the empty string
// alike, so callers need only one test.
std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

long long ToUnix(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

SocialLogin& SocialLogin::DefaultInstance() {
    if (testInstance) return *testInstance;
    // Built on the first call that finds no test instance, so a test that sets its own beforehand
    // never loads the provider settings.
    static std::unique_ptr<SocialLogin> instance = [] {
        auto s = std::make_unique<SocialLogin>();
        const IdentityProviderSettings p = IdentityProviderSettings::FromAssets();
        s->SetProvider(p.facebook, p.redirectPath, p.timeoutSec, p.facebookPermissionScopes,
                       p.facebookPictureBase);
        return s;
    }();
    return *instance;
}

void SocialLogin::SetDefaultInstanceForTesting(SocialLogin* instance) { testInstance = instance; }

void SocialLogin::SetProvider(OidcProviderSettings provider, std::string redirectPath, int timeoutSec,
                              std::map<std::string, std::string> permissionScopes, std::string pictureBase) {
    provider_ = std::move(provider);
    redirectPath_ = std::move(redirectPath);
    timeoutSec_ = timeoutSec;
    permissionScopes_ = std::move(permissionScopes);
    pictureBase_ = std::move(pictureBase);
}

void SocialLogin::Init(std::function<void()> onInit, std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    token_.reset();
    if (const auto stored = CredentialStore::Read(kTokenEntry)) {
        // With exceptions off, broken text parses to a discarded value, which fails is_object()
        // and so ends in the deletion below.
        const json j = json::parse(*stored, nullptr, false);
        if (j.is_object() && j.contains("expires") && j["expires"].is_number_integer()) {
            SocialAccessToken t;
            t.TokenString = Text(j, "token");
            t.UserId = Text(j, "userId");
            t.ExpirationTime =
                std::chrono::system_clock::time_point(std::chrono::seconds(j["expires"].get<long long>()));
            if (!t.TokenString.empty() && !t.UserId.empty() &&
                t.ExpirationTime > std::chrono::system_clock::now())
                token_ = std::move(t);
        }
        // An entry that is damaged, incomplete or expired goes, so the next start does not meet it
        // again.
        if (!token_) CredentialStore::Delete(kTokenEntry);
    }
    initialized_ = true;
    // Posted whether or not a token was restored: having none is a normal start, not a failure.
    AuthorizationCodeClient::DefaultInstance().Post([onInit = std::move(onInit)] {
        if (onInit) onInit();
    });
}

void SocialLogin::ActivateApp() { Prefs::SetInt(kActivations, Prefs::GetInt(kActivations) + 1); }

bool SocialLogin::IsLoggedIn() const {
    // The clock is read at each call, since token_ stays set after it expires;
    // CurrentAccessToken() returns it without this check.
    return token_ && token_->ExpirationTime > std::chrono::system_clock::now();
}

std::string SocialLogin::PictureUrl(const std::string& userId) const {
    return pictureBase_ + "/" + UrlEncode(userId) + "/picture?type=large&width=100&height=100";
}

void SocialLogin::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           std::function<void(SocialLoginResult)> done) {
    AuthorizationRequest request;
    request.provider = provider_;
    for (const auto& p : permissions) {
        const auto it = permissionScopes_.find(p);
        // A permission without a mapping is passed on under its own name.
        request.scopes.push_back(it == permissionScopes_.end() ? p : it->second);
    }
    // An access token is what comes back; the provider's userinfo names its user.
    request.sendNonce = false;
    request.fetchUserinfo = true;
    request.redirectPath = redirectPath_;
    request.timeout = std::chrono::seconds(timeoutSec_);
    request.prepareFirstRequest = prepareFirstRequest;
    // Both callbacks hold a bare `this`, so this object has to outlive the sign-in.
    AuthorizationCodeClient::DefaultInstance().Start(
        std::move(request),
        [this, done = std::move(done)](AuthorizationOutcome out) {
            SocialLoginResult result;
            if (out.status != AuthorizationOutcome::Status::Success) {
                result.Cancelled = out.status == AuthorizationOutcome::Status::Cancelled;
                result.Error = out.error;
                result.NoBrowser = out.noBrowser;
                return done(std::move(result));
            }
            // OpenID userinfo names the user "sub"; the network's own graph calls it "id".
            std::string userId = Text(out.userinfo, "sub");
            if (userId.empty()) userId = Text(out.userinfo, "id");
            if (userId.empty()) {
                result.Error = "the provider did not name the user";
                return done(std::move(result));
            }
            SocialAccessToken t;
            t.TokenString = out.tokens.accessToken;
            t.UserId = userId;
            // A provider that gives no lifetime gets an hour: 0 becomes 3600 seconds, while 5400
            // is taken as it is.
            t.ExpirationTime =
                std::chrono::system_clock::now() +
                std::chrono::seconds(out.tokens.expiresInSec > 0 ? out.tokens.expiresInSec : 3600);
            // token_ is set before Remember(), which writes whatever it holds, and before `done`,
            // so the caller already finds itself logged in.
            token_ = t;
            Remember();
            result.AccessToken = std::move(t);
            result.Email = Text(out.userinfo, "email");
            result.Name = Text(out.userinfo, "name");
            done(std::move(result));
        },
        [this](bool shown) {
            // The sense turns round here: a browser that is shown (true) means the game is not
            // (false).
            if (onHideGame_) onHideGame_(!shown);
        });
}

void SocialLogin::Remember() const {
    if (!token_) return;
    // The names and the whole seconds must match what Init() reads; an expiry written as anything
    // but an integer would be thrown away there.
    const json j = {{"token", token_->TokenString},
                    {"userId", token_->UserId},
                    {"expires", ToUnix(token_->ExpirationTime)}};
    if (!CredentialStore::Store(kTokenEntry, j.dump()))
        LogWarning("Social login: the access token is kept for this run only");
}

void SocialLogin::LogOut() {
    // A sign-in still under way is cancelled first, since its success would set and store a token
    // again.
    AuthorizationCodeClient::DefaultInstance().Cancel();
    token_.reset();
    CredentialStore::Delete(kTokenEntry);
}

}  // namespace platform::oauth
