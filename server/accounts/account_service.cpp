/*
 * Answers the account service's HTTP requests: sign-up, sign-in by password or provider, token
 * refresh, sign-out and the player's own profile. Handle picks the method by verb and path and
 * passes score paths on to the score service. Successful sign-ins and sign-ups end in Issue, which
 * stores token digests and returns the raw tokens once. Requests under an access token go through
 * BearerUser, which hashes the token again to find its owner. Refusals are JSON bodies with a
 * short reason, and Now supplies the time for limits and expiries.
 */
#include "accounts/account_service.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>

#include "accounts/profile_fields.h"
#include "accounts/score_service.h"

namespace server::accounts {

using nlohmann::json;

namespace {

AccountResponse Error(int status, const std::string& reason) {
    return {status, json{{"error", reason}}.dump(), 0};
}

// Text made only of blanks gives an empty string, which Field relies on to treat such a value as
// missing.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7f would be as signed char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A plain address: one '@', something before it, a dotted domain after it, no blanks or control characters.
bool ValidEmail(const std::string& email) {
    if (email.empty() || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) return false;
    const std::string domain = email.substr(at + 1);
    // Only the first dot needs a look here: "a@.org" has it at 0, while a dot at the end or two in
    // a row are caught by the other tests.
    const auto dot = domain.find('.');
    if (dot == std::string::npos || dot == 0 || domain.back() == '.' ||
        domain.find("..") != std::string::npos) {
        return false;
    }
    // Bytes are compared unsigned, so those of non-ASCII letters (0x80 and up) pass and only
    // blanks, control characters and 0x7f are refused.
    return std::none_of(email.begin(), email.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, of which only
// C3 counts, so its length is 1.
std::size_t CodePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// The body as an object, or nullopt when it is no JSON object.
std::optional<json> ParseObject(const std::string& body) {
    // The false turns off exceptions: broken JSON comes back as a discarded value, so a bad body
    // becomes a 400 and not an exception.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// A member that must be a non-empty string.
std::optional<std::string> Field(const json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    std::string value = it->get<std::string>();
    // Trimming serves only this test. The value is returned with its blanks, so a password is
    // hashed exactly as typed and callers trim where they need to.
    if (Trim(value).empty()) return std::nullopt;
    return value;
}

// The public view of a user; passwordHash is left out and must stay out, as this goes straight
// into replies.
json UserJson(const UserRecord& u) {
    return {{"userId", u.id}, {"email", u.email}, {"displayName", u.displayName}, {"photoUrl", u.photoUrl}};
}

// How long a client is asked to wait when the store cannot be written (another process holds it).
constexpr int kStoreRetrySec = 5;

// Client addresses and signed-up addresses each kept for the sign-up limits (some MiB at most).
constexpr std::size_t kMaxLimitedKeys = 65536;

// Drops the query, so "/v1/me?x=1" is routed as "/v1/me"; without a '?' npos keeps the whole
// target.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

// The limiters read the member options_, since the parameter has been moved from by then; options_
// must therefore be declared before them in the class. The LL factor keeps the step from seconds
// to milliseconds in 64 bits.
AccountService::AccountService(std::unique_ptr<AccountStore> store, AccountOptions options)
    : store_(std::move(store)),
      options_(std::move(options)),
      signupsByClient_(options_.signupsPerClient, options_.signupWindowSec * 1000LL, kMaxLimitedKeys),
      signupsByAddress_(options_.signupsPerAddress, options_.signupWindowSec * 1000LL, kMaxLimitedKeys) {
    // A hash of a random token that is kept nowhere, made at the same cost as real ones so that
    // SignIn spends as long on an unknown address as on a known one.
    decoyHash_ = HashPassword(RandomToken(), options_.hashCost);
}

std::int64_t AccountService::Now() const {
    // A clock given in the options replaces the system clock, which lets expiry and lockout be
    // driven without waiting.
    if (options_.nowMs) return options_.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Score paths carry replays and so get their own limit. The choice uses the path without its
// query, as Handle does, so both agree on what a score path is.
std::size_t MaxBodyBytes(std::string_view target) {
    return ScoreService::Serves(PathOf(std::string(target))) ? kMaxReplayBodyBytes : kMaxAccountBodyBytes;
}

AccountResponse AccountService::TooLarge() { return Error(413, "body_too_large"); }

AccountResponse AccountService::Busy(int retryAfterSec) {
    AccountResponse busy = Error(503, "server_busy");
    busy.retryAfterSec = retryAfterSec;
    return busy;
}

// Names the requests that hash a password or check a provider's token. The paths must match those
// in Handle; a new route with such work has to be added here too.
bool AccountService::Costly(const AccountRequest& r) {
    const std::string path = PathOf(r.target);
    return r.method == "POST" && (path == "/v1/signup" || path == "/v1/signin" || path == "/v1/signin/idp");
}

// The cause goes only to the log; the client gets a fixed reason that tells nothing about the
// inside.
AccountResponse AccountService::InternalError(const std::string& cause) const {
    if (options_.log) options_.log("request failed: " + cause);
    return Error(500, "internal_error");
}

// Method and path must match exactly. Account routes come first, then score paths, and what is
// left is told apart as a wrong method or an unknown path.
AccountResponse AccountService::Handle(const AccountRequest& r) {
    const std::string path = PathOf(r.target);
    auto is = [&](const char* method, const char* p) { return r.method == method && path == p; };
    if (is("POST", "/v1/signup")) return SignUp(r.body, r.client);
    if (is("POST", "/v1/signin")) return SignIn(r.body);
    if (is("POST", "/v1/signin/idp")) return SignInWithProvider(r.body);
    if (is("GET", "/v1/me")) return GetMe(r.authorization);
    if (is("PATCH", "/v1/me")) return PatchMe(r.authorization, r.body);
    if (is("POST", "/v1/token")) return Refresh(r.body);
    if (is("POST", "/v1/signout")) return SignOut(r.body);
    // The user may be nullopt here: a missing or unknown token is not refused at this point but
    // handed on for the score service to judge.
    if (options_.scores && ScoreService::Serves(path))
        return options_.scores->Handle(r, BearerUser(r.authorization));
    // DELETE on /v1/me ends here as 405, while /v1/other falls through to 404. A new account route
    // belongs in this list as well.
    for (const char* known :
         {"/v1/signup", "/v1/signin", "/v1/signin/idp", "/v1/me", "/v1/token", "/v1/signout"}) {
        if (path == known) return Error(405, "method_not_allowed");
    }
    return Error(404, "not_found");
}

// Starts a session: a refresh token, and an access token whose row names the refresh token's
// digest. The store sees only digests, so the raw tokens exist nowhere but in this reply and
// cannot be read back later.
AccountResponse AccountService::Issue(int status, const UserRecord& user) {
    const std::string refresh = RandomToken();
    const std::string access = RandomToken();
    const std::int64_t now = Now();
    const std::string refreshDigest = TokenDigest(refresh);
    if (!store_->InsertRefreshToken(refreshDigest, user.id, now + options_.refreshTokenTtlSec * 1000LL) ||
        !store_->InsertAccessToken(TokenDigest(access), user.id, refreshDigest,
                                   now + options_.accessTokenTtlSec * 1000LL)) {
        return Error(500, "storage_failed");
    }
    json body = {{"userId", user.id},
                 {"email", user.email},
                 {"displayName", user.displayName},
                 {"accessToken", access},
                 {"refreshToken", refresh}};
    return {status, body.dump(), 0};
}

// The cheap checks on the body come first, so a mistyped form does not use up the sign-up limits;
// the costly hash comes only after the limits have let the request through.
AccountResponse AccountService::SignUp(const std::string& body, const std::string& client) {
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    const auto email = Field(*j, "email");
    const auto password = Field(*j, "password");
    const auto displayName = Field(*j, "displayName");
    if (!email || !password || !displayName) return Error(400, "missing_field");
    if (!ValidDisplayName(*displayName)) return Error(400, "invalid_display_name");
    const std::string address = Trim(*email);
    if (!ValidEmail(address)) return Error(400, "invalid_email");
    // Counted in code points, not bytes, so four two-byte letters are 4 characters and too short
    // although they take 8 bytes.
    if (CodePoints(*password) < 8) return Error(400, "password_too_short");
    const std::string key = Lower(address);
    // The answer says honestly whether the address is taken; the limits make asking it useless for
    // testing many addresses, and the hash below makes both answers take as long.
    const std::int64_t now = Now();
    // Take returns 0 when the attempt is allowed, otherwise the seconds to wait. The address is
    // charged only if the client passed, so a blocked client cannot use up the limit of someone
    // else's address.
    int wait = signupsByClient_.Take(client, now);
    if (wait == 0) wait = signupsByAddress_.Take(key, now);
    if (wait > 0) {
        AccountResponse limited = Error(429, "too_many_attempts");
        limited.retryAfterSec = wait;
        return limited;
    }

    UserRecord user;
    user.id = RandomToken(15);  // 20 characters, like the hosted services' user ids
    user.email = address;
    user.displayName = *displayName;
    // Must stay ahead of the look-up: hashing only for free addresses would let the response time
    // give away the taken ones.
    user.passwordHash = HashPassword(*password, options_.hashCost);
    if (user.passwordHash.empty()) return Error(500, "hash_failed");
    if (store_->FindByEmail(key)) return Error(409, "email_taken");
    switch (store_->InsertUser(user, key)) {
        case InsertResult::Inserted:
            return Issue(201, user);
        case InsertResult::Duplicate:  // taken between the look-up and the insert
            return Error(409, "email_taken");
        case InsertResult::Failed:
            break;
    }
    return Error(500, "storage_failed");
}

// Counts the attempt before checking the password, then verifies against the stored or the decoy
// hash. An unknown address, an account without a password and a wrong password all get the same
// 401.
AccountResponse AccountService::SignIn(const std::string& body) {
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    const auto email = Field(*j, "email");
    const auto password = Field(*j, "password");
    if (!email || !password) return Error(400, "missing_field");
    const std::string key = Lower(Trim(*email));

    const std::int64_t now = Now();
    const std::int64_t windowMs = options_.lockoutWindowSec * 1000LL;
    std::int64_t oldest = 0;
    switch (store_->CountSigninAttempt(key, now, now - windowMs, options_.lockoutFailures, oldest)) {
        case AttemptResult::Counted:
            break;
        case AttemptResult::Locked: {
            AccountResponse locked = Error(429, "too_many_attempts");
            // Time left until the oldest attempt leaves the window, rounded up to whole seconds:
            // 1500 ms gives 2499 / 1000 = 2. The floor of 1 keeps a wait of zero or less from
            // being sent.
            locked.retryAfterSec =
                static_cast<int>(std::max<std::int64_t>(1, (oldest + windowMs - now + 999) / 1000));
            return locked;
        }
        case AttemptResult::Unavailable:  // an attempt that cannot be counted is not checked either
            return Busy(kStoreRetrySec);
    }
    // Unknown addresses are checked against a decoy hash: the same work, the same answer.
    const auto user = store_->FindByEmail(key);
    // Accounts created through a provider have no password hash and are treated here like unknown
    // addresses.
    const bool hasPassword = user && !user->passwordHash.empty();
    // VerifyPassword has to stand left of the &&. With the operands swapped, a false hasPassword
    // would skip the hash and the quick answer would reveal that no such account exists.
    const bool match =
        VerifyPassword(hasPassword ? user->passwordHash : decoyHash_, *password) && hasPassword;
    if (!match) {  // the attempt stays counted
        store_->Prune(now, now - windowMs);
        return Error(401, "invalid_credentials");
    }
    // Also removes the attempt counted above, so successful sign-ins do not add up to a lockout.
    store_->ClearSigninFailures(key);
    return Issue(200, *user);
}

// Checks the provider's token first and only then touches accounts, through SignInAsIdentity. A
// bad token is a 401, a provider that cannot be asked a 502, so the client can tell a refusal from
// an outage.
AccountResponse AccountService::SignInWithProvider(const std::string& body) {
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    const auto provider = Field(*j, "provider");
    if (!provider) return Error(400, "missing_field");
    if (*provider != "google" && *provider != "facebook") return Error(400, "unknown_provider");
    const bool google = *provider == "google";
    const auto token = Field(*j, google ? "idToken" : "accessToken");
    if (!token) return Error(400, "missing_field");
    std::string nonce;
    // A nonce that is present but blank or not a string is refused, not dropped, so a malformed
    // one cannot pass as a request without a nonce.
    if (j->contains("nonce")) {
        const auto given = Field(*j, "nonce");
        if (!given) return Error(400, "missing_field");
        nonce = *given;
    }
    const IdentityProviders* providers = options_.providers.get();
    ProviderCheck check;
    if (google) {
        if (!providers || !providers->google()) return Error(400, "provider_not_configured");
        check = providers->google()->Verify(*token, nonce);
    } else {
        if (!providers || !providers->facebook()) return Error(400, "provider_not_configured");
        check = providers->facebook()->Check(*token);
    }
    switch (check.status) {
        case CheckStatus::Verified:
            return SignInAsIdentity(*provider, check.identity);
        case CheckStatus::Invalid:
            if (options_.log) options_.log(*provider + " token refused: " + check.reason);
            return Error(401, "invalid_token");
        case CheckStatus::Unreachable:
            if (options_.log) options_.log(*provider + " provider unreachable: " + check.reason);
            break;
    }
    return Error(502, "provider_unreachable");
}

// Finds the account in a fixed order: by the linked identity, then by a verified address, which
// links the identity to that account, and last by creating a new user.
AccountResponse AccountService::SignInAsIdentity(const std::string& provider,
                                                 const ProviderIdentity& identity) {
    // Two attempts: a concurrent first sign-in of the same identity may win the race to create it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The subject decides, not the address, so a player who changes the address at the
        // provider still reaches the same account.
        if (const auto linked = store_->IdentityUser(provider, identity.subject)) {
            const auto user = store_->FindById(*linked);
            if (!user) return Error(500, "storage_failed");
            return Issue(200, *user);
        }
        const std::string address = Trim(identity.email);
        // Only an address the provider has verified may stand for an account's address: anyone can
        // claim any address at a provider that does not check it.
        const bool verified = identity.emailVerified && ValidEmail(address);
        if (verified) {
            if (const auto existing = store_->FindByEmail(Lower(address))) {
                const InsertResult linked = store_->LinkIdentity(provider, identity.subject, existing->id);
                if (linked == InsertResult::Inserted) return Issue(200, *existing);
                if (linked == InsertResult::Failed) return Error(500, "storage_failed");
                // Duplicate means another request has linked this identity meanwhile; the next
                // pass finds that link at the top of the loop.
                continue;
            }
        }
        // passwordHash is left empty, so SignIn cannot open this account with any password.
        UserRecord user;
        user.id = RandomToken(15);
        user.email = address;
        // What a provider says is kept only when it would pass as the player's own choice.
        user.displayName =
            ValidDisplayName(identity.name) ? identity.name : address.substr(0, address.find('@'));
        if (!ValidDisplayName(user.displayName)) user.displayName = "Player";
        user.photoUrl = ValidPhotoUrl(identity.picture, OwnPictures()) ? identity.picture : std::string();
        // An unverified address is kept for display but does not hold the address's key, so it never
        // blocks its owner's own sign-up; the key then names the identity and is no valid address.
        const std::string key = verified ? Lower(address) : "idp:" + provider + ":" + identity.subject;
        switch (store_->InsertIdentityUser(user, key, provider, identity.subject)) {
            case InsertResult::Inserted:
                return Issue(200, user);
            case InsertResult::Duplicate:
                // The identity or the address key was taken since the look-ups above, so go round
                // again and sign in to what is there now.
                continue;
            case InsertResult::Failed:
                return Error(500, "storage_failed");
        }
    }
    // Reached only when both passes ended in a duplicate.
    return Error(500, "storage_failed");
}

// The scheme matches in any letter case, so "BEARER abc" gives "abc". A bare "Bearer " or one
// followed only by blanks gives nullopt.
std::optional<std::string> BearerToken(const std::string& authorization) {
    const std::string prefix = "bearer ";
    if (authorization.size() <= prefix.size() || Lower(authorization.substr(0, prefix.size())) != prefix) {
        return std::nullopt;
    }
    std::string token = Trim(authorization.substr(prefix.size()));
    if (token.empty()) return std::nullopt;
    return token;
}

std::optional<std::string> AccountService::BearerUser(const std::string& authorization) {
    const auto token = BearerToken(authorization);
    if (!token) return std::nullopt;
    // Hashed the same way as in Issue and Refresh, since the store knows tokens only by digest;
    // the time is passed for the expiry check.
    return store_->AccessTokenUser(TokenDigest(*token), Now());
}

AccountResponse AccountService::GetMe(const std::string& authorization) {
    const auto id = BearerUser(authorization);
    if (!id) return Error(401, "invalid_token");
    const auto user = store_->FindById(*id);
    // A token whose user is gone gets the same answer as an invalid one.
    if (!user) return Error(401, "invalid_token");
    return {200, UserJson(*user).dump(), 0};
}

// The address prefix of the development issuer's pictures, handed to ValidPhotoUrl; empty when no
// such issuer is set up.
std::string AccountService::OwnPictures() const {
    if (!options_.providers || options_.providers->developmentIssuer().empty()) return {};
    return options_.providers->developmentIssuer() + "/picture/";
}

// Checks both fields before writing either, so a bad photoUrl leaves the name unchanged too. A
// field that was not sent stays nullopt.
AccountResponse AccountService::PatchMe(const std::string& authorization, const std::string& body) {
    const auto id = BearerUser(authorization);
    if (!id) return Error(401, "invalid_token");
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    std::optional<std::string> displayName;
    std::optional<std::string> photoUrl;
    if (j->contains("displayName")) {
        displayName = Field(*j, "displayName");
        if (!displayName) return Error(400, "missing_field");
        if (!ValidDisplayName(*displayName)) return Error(400, "invalid_display_name");
    }
    if (j->contains("photoUrl")) {
        // Read without Field, which would refuse an empty string as missing; here ValidPhotoUrl
        // decides about it.
        const auto& v = (*j)["photoUrl"];
        if (!v.is_string()) return Error(400, "malformed_request");
        photoUrl = v.get<std::string>();
        if (!ValidPhotoUrl(*photoUrl, OwnPictures())) return Error(400, "invalid_photo_url");
    }
    if (!displayName && !photoUrl) return Error(400, "missing_field");
    if (!store_->UpdateProfile(*id, displayName, photoUrl)) return Error(401, "invalid_token");
    // Read back after the update so that the reply also shows the fields this request did not
    // change.
    const auto user = store_->FindById(*id);
    if (!user) return Error(401, "invalid_token");
    return {200, UserJson(*user).dump(), 0};
}

// Gives out a new access token only; the refresh token stays as it is and the client keeps using
// it. The new row carries its digest, like the first access token from Issue.
AccountResponse AccountService::Refresh(const std::string& body) {
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    const auto refresh = Field(*j, "refreshToken");
    if (!refresh) return Error(400, "missing_field");
    const std::string digest = TokenDigest(*refresh);
    const std::int64_t now = Now();
    const auto userId = store_->RefreshTokenUser(digest, now);
    if (!userId) return Error(401, "invalid_token");
    const std::string access = RandomToken();
    if (!store_->InsertAccessToken(TokenDigest(access), *userId, digest,
                                   now + options_.accessTokenTtlSec * 1000LL)) {
        return Error(500, "storage_failed");
    }
    return {200, json{{"accessToken", access}}.dump(), 0};
}

// Needs the refresh token, not an access token, so a client whose access token has run out can
// still sign out. A token the store cannot revoke gives 401.
AccountResponse AccountService::SignOut(const std::string& body) {
    const auto j = ParseObject(body);
    if (!j) return Error(400, "malformed_request");
    const auto refresh = Field(*j, "refreshToken");
    if (!refresh) return Error(400, "missing_field");
    if (!store_->RevokeRefreshToken(TokenDigest(*refresh))) return Error(401, "invalid_token");
    return {200, json::object().dump(), 0};
}

}  // namespace server::accounts
