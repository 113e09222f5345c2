/*
 * Forwards each ad call to the one installed provider; with none installed, queries answer false
 * and commands do nothing. The game identifier is read from ads.json whether or not a provider is
 * installed.
 */
#include "shell/ad_service.h"

#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace shell {
namespace {
std::unique_ptr<AdProvider>& Current() {
    static std::unique_ptr<AdProvider> provider;
    return provider;
}
}  // namespace

// The provider held before is destroyed here, so a pointer taken earlier from Provider() must not
// be used afterwards.
void AdService::SetProvider(std::unique_ptr<AdProvider> provider) { Current() = std::move(provider); }
AdProvider* AdService::Provider() { return Current().get(); }

bool AdService::IsSupported() { return Current() && Current()->IsSupported(); }

void AdService::Initialize(const std::string& gameId, bool testMode) {
    if (Current()) Current()->Initialize(gameId, testMode);
}

bool AdService::IsReady() { return Current() && Current()->IsReady(); }

void AdService::Show() {
    if (Current()) Current()->Show();
}

void AdService::MatchEnded() {
    if (Current()) Current()->MatchEnded();
}

bool AdService::OnScreen() { return Current() && Current()->OnScreen(); }

const std::string& AdService::GameId() {
    // Runs once: a failed read is kept as "" too, so the warning is logged once and the file is
    // not tried again.
    static const std::string id = [] {
        nlohmann::json doc;
        std::string error;
        // The is_object test has to come before value(), which throws on other JSON types.
        if (!platform::ReadJsonFile(platform::Application::AssetDir() + "/ads.json", doc, error) ||
            !doc.is_object() || !doc.value("gameId", nlohmann::json()).is_string()) {
            platform::LogWarning("Ads: no game identifier in ads.json" +
                                 (error.empty() ? "" : " (" + error + ")"));
            return std::string();
        }
        return doc["gameId"].get<std::string>();
    }();
    return id;
}

}  // namespace shell
