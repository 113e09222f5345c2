/*
 * Builds the Google and Facebook sign-in settings from a JSON file among the game's assets.
 * FromAssets supplies the file's path and the account server's address, Load reads the file, and
 * FromJson fills in the values. When the file asks for the development provider, both providers
 * are replaced by one issuer on that server. A file that can't be used gives default settings and
 * a warning in the log.
 */
#include "net/identity_provider_settings.h"

#include "net/auth_service.h"
#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace platform {

using nlohmann::json;

namespace {

constexpr const char* kFile = "auth_providers.json";
constexpr const char* kDevelopmentPath = "/dev-idp";
constexpr const char* kDevelopmentClient = "bubbles-desktop";

// A missing name and a value that isn't a string both give an empty string. On JSON that isn't an
// object, find returns end, so a malformed section is harmless here.
std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> Texts(const json& j, const char* name) {
    std::vector<std::string> out;
    const auto it = j.find(name);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

OidcProviderSettings ProviderOf(const json& j) {
    OidcProviderSettings p;
    if (!j.is_object()) return p;
    p.issuer = Text(j, "issuer");
    p.authorizationEndpoint = Text(j, "authorizationEndpoint");
    p.tokenEndpoint = Text(j, "tokenEndpoint");
    p.userinfoEndpoint = Text(j, "userinfoEndpoint");
    p.clientId = Text(j, "clientId");
    p.scopes = Texts(j, "scopes");
    return p;
}

std::string DevelopmentIssuer(const IdentityProviderSettings::Server& server) {
    // The server names itself by its loopback address.
    std::string host = server.host == "localhost" ? "127.0.0.1" : server.host;
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(server.tls ? "https://" : "http://") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(server.port) + kDevelopmentPath;
}

bool ReadFile(const std::string& path, json& j) {
    std::string error;
    if (ReadJsonFile(path, j, error) && j.is_object()) return true;
    // With no error text, the file is taken to have parsed into something other than an object.
    LogWarning("Sign-in providers: " + (error.empty() ? path + " holds no object" : error));
    return false;
}

}  // namespace

IdentityProviderSettings IdentityProviderSettings::Load(const std::string& path, const Server& server) {
    IdentityProviderSettings s;
    json j;
    if (!ReadFile(path, j)) return s;
    try {
        return FromJson(j, server);
    } catch (const std::exception& e) {
        LogWarning("Sign-in providers: " + path + ": " + e.what());
        return s;
    }
}

IdentityProviderSettings IdentityProviderSettings::FromJson(const nlohmann::json& j, const Server& server) {
    IdentityProviderSettings s;
    // value() falls back only when the name is absent. A present value of the wrong type, such as
    // a text for timeoutSec, throws, and Load turns that into default settings.
    s.useDevelopmentProvider = j.value("useDevelopmentProvider", false);
    s.redirectPath = j.value("redirectPath", s.redirectPath);
    s.timeoutSec = j.value("timeoutSec", s.timeoutSec);
    const json google = j.value("google", json::object());
    const json facebook = j.value("facebook", json::object());
    s.google = ProviderOf(google);
    s.webClientId = Text(google, "webClientId");
    s.facebook = ProviderOf(facebook);
    s.facebookPictureBase = Text(facebook, "pictureBase");
    if (const auto it = facebook.find("permissionScopes"); it != facebook.end() && it->is_object()) {
        for (const auto& [name, scope] : it->items())
            if (scope.is_string()) s.facebookPermissionScopes[name] = scope.get<std::string>();
    }
    // This has to come last, since it overwrites what the provider sections supplied, the
    // permission scopes included.
    if (s.useDevelopmentProvider) {
        // Both providers become the account server's own test provider, found by discovery.
        const json dev = j.value("development", json::object());
        const std::string issuer = DevelopmentIssuer(server);
        const std::string client =
            dev.is_object() && !Text(dev, "clientId").empty() ? Text(dev, "clientId") : kDevelopmentClient;
        OidcProviderSettings p;
        p.issuer = issuer;
        p.clientId = client;
        p.scopes = {"openid"};
        p.caFile = server.caFile;
        s.google = p;
        s.webClientId = client;
        s.facebook = p;
        s.facebookPictureBase = issuer;
        s.facebookPermissionScopes = {{"public_profile", "profile"}, {"email", "email"}};
    }
    return s;
}

IdentityProviderSettings IdentityProviderSettings::FromAssets() {
    // The address is needed because the development issuer is derived from it.
    const AuthServiceSettings account = AuthServiceSettings::FromPrefs();
    return Load(Application::AssetDir() + "/" + kFile,
                {account.host, account.port, account.tls, account.caFile});
}

// Reads the flag alone and logs nothing. A value that isn't a boolean counts as false here, where
// FromJson would throw. StartDetachedServer uses the answer to decide on --dev-idp, so the game
// and the server it starts follow the same file.
bool IdentityProviderSettings::DevelopmentProviderWanted() {
    json j;
    std::string error;
    if (!ReadJsonFile(Application::AssetDir() + "/" + kFile, j, error) || !j.is_object()) return false;
    const auto it = j.find("useDevelopmentProvider");
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace platform
