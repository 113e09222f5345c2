/*
 * Turns a JSON configuration into the two checkers that the accessors hand out: one for id tokens,
 * one for access tokens. LoadFile reads and parses a file and passes the result to Configure,
 * which validates each section before building its checker from it. UseDevelopmentProvider skips
 * the JSON and points both checkers at a single issuer. All of them draw on the fetch function and
 * clock settled in the constructor, and a provider that was never set up stays a null pointer.
 */
#include "accounts/identity_providers.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "accounts/http_url.h"

namespace server::accounts {

using nlohmann::json;

IdentityProviders::IdentityProviders(HttpFetch fetch, Clock now)
    : fetch_(std::move(fetch)), now_(std::move(now)) {
    // Both defaults are filled in here, so the later methods can copy these functions into the
    // checkers without testing for empty ones.
    if (!fetch_) fetch_ = [](const platform::HttpRequest& r) { return platform::PerformHttpRequest(r); };
    if (!now_) {
        // The clock counts whole seconds, cut off rather than rounded (1999 ms gives 1), so an
        // injected clock must use the same unit.
        now_ = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

bool IdentityProviders::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns off parse exceptions: malformed or empty text comes back as a discarded
    // value, tested next.
    const json config = json::parse(text.str(), nullptr, false);
    if (config.is_discarded()) {
        error = path + " is not JSON";
        return false;
    }
    if (!Configure(config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool IdentityProviders::Configure(const json& config, std::string& error) {
    if (!config.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Checked before anything is built, so a misspelt section name is an error instead of a
    // provider that is silently left out. An empty object passes and configures nothing.
    for (const auto& [name, _] : config.items()) {
        if (name != "google" && name != "facebook") {
            error = "unknown provider \"" + name + "\"";
            return false;
        }
    }
    if (config.contains("google")) {
        const json& g = config["google"];
        OidcSettings s;
        // The order matters: indexing a const object by a missing key is undefined, and get throws
        // on another type, so contains and is_string come first.
        if (!g.is_object() || !g.contains("issuer") || !g["issuer"].is_string() ||
            !ParseHttpUrl(g["issuer"].get<std::string>())) {
            error = "google.issuer must be an http(s) address";
            return false;
        }
        s.issuer = g["issuer"].get<std::string>();
        if (!g.contains("clientIds") || !g["clientIds"].is_array() || g["clientIds"].empty()) {
            error = "google.clientIds must list at least one client id";
            return false;
        }
        for (const auto& id : g["clientIds"]) {
            if (!id.is_string() || id.get<std::string>().empty()) {
                error = "google.clientIds must hold strings";
                return false;
            }
            s.clientIds.push_back(id.get<std::string>());
        }
        google_ = std::make_unique<OidcVerifier>(std::move(s), fetch_, now_);
    }
    if (config.contains("facebook")) {
        const json& f = config["facebook"];
        if (!f.is_object() || !f.contains("userinfo") || !f["userinfo"].is_string() ||
            !ParseHttpUrl(f["userinfo"].get<std::string>())) {
            error = "facebook.userinfo must be an http(s) address";
            return false;
        }
        std::optional<AppTokenCheck> appCheck;
        // One of the three keys makes all of them required: appId alone is refused, while none at
        // all leaves appCheck empty.
        const bool anyApp = f.contains("debugToken") || f.contains("appId") || f.contains("appToken");
        if (anyApp) {
            for (const char* name : {"debugToken", "appId", "appToken"}) {
                if (!f.contains(name) || !f[name].is_string() || f[name].get<std::string>().empty()) {
                    error = "facebook.debugToken, appId and appToken go together, as strings";
                    return false;
                }
            }
            if (!ParseHttpUrl(f["debugToken"].get<std::string>())) {
                error = "facebook.debugToken must be an http(s) address";
                return false;
            }
            appCheck = AppTokenCheck{f["debugToken"].get<std::string>(), f["appId"].get<std::string>(),
                                     f["appToken"].get<std::string>()};
        }
        facebook_ =
            std::make_unique<UserinfoChecker>(f["userinfo"].get<std::string>(), fetch_, std::move(appCheck));
    }
    return true;
}

void IdentityProviders::UseDevelopmentProvider(const std::string& issuer, const std::string& clientId,
                                               const std::string& caFile) {
    developmentIssuer_ = issuer;
    // Wraps a local copy, so the extra CA file applies to these two checkers only and fetch_ stays
    // as it was.
    HttpFetch fetch = fetch_;
    if (!caFile.empty()) {
        fetch = [inner = fetch_, caFile](const platform::HttpRequest& request) {
            platform::HttpRequest r = request;
            r.caFile = caFile;
            return inner(r);
        };
    }
    OidcSettings s;
    s.issuer = issuer;
    s.clientIds = {clientId};
    // Assigning destroys a checker built earlier, so pointers already taken from the accessors
    // would dangle.
    google_ = std::make_unique<OidcVerifier>(std::move(s), fetch, now_);
    facebook_ = std::make_unique<UserinfoChecker>(issuer + "/userinfo", fetch);
}

}  // namespace server::accounts
