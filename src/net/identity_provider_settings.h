#pragma once
// Where the game signs in with Google and Facebook: per provider its issuer (or endpoints) and client id,
// from the deployment file assets/auth_providers.json. Its switch `useDevelopmentProvider` points both
// providers at the development provider of the account server the game talks to (ISSUER
// http://HOST:PORT/dev-idp, public client "bubbles-desktop"); a game server of our own is then started
// with --dev-idp.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

struct OidcProviderSettings {
    std::string issuer;  // discovery at issuer + "/.well-known/openid-configuration"
    // Set to skip discovery (a provider without it); each one set wins over the discovered one.
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string userinfoEndpoint;
    std::string clientId;
    std::vector<std::string> scopes;  // asked for in every authorization, before the caller's own
    std::string caFile;               // for an https provider: trust this CA besides the system's
};

struct IdentityProviderSettings {
    bool useDevelopmentProvider = false;
    std::string redirectPath = "/oauth2/callback";
    int timeoutSec = 180;  // how long a sign-in waits for the browser

    OidcProviderSettings google;
    std::string webClientId;  // the Google web client identifier: the audience of the id tokens

    OidcProviderSettings facebook;
    std::string facebookPictureBase;  // the picture endpoint is this + "/{id}/picture?..."
    // The provider's scope for each read permission; a permission without one is asked for as it is.
    std::map<std::string, std::string> facebookPermissionScopes;

    // Where the account server is, for the development switch: over TLS its issuer is https://.
    struct Server {
        std::string host = "127.0.0.1";
        int port = 0;
        bool tls = false;
        std::string caFile;
    };
    // From the file. A missing or broken file gives the defaults with a warning in the log.
    static IdentityProviderSettings Load(const std::string& path, const Server& server);
    // The same from the file's text; throws on a value of the wrong type.
    static IdentityProviderSettings FromJson(const nlohmann::json& j, const Server& server);
    // assets/auth_providers.json for the account server of the stored settings.
    static IdentityProviderSettings FromAssets();
    // Whether the deployment file's development switch is on (read without the server's address).
    static bool DevelopmentProviderWanted();
};

}  // namespace platform
