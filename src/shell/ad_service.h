#pragma once
// The ad service the game scenes talk to: four operations, served by whichever provider the application
// installs (the house-ad provider on desktop). Without a provider the service is unsupported.
#include <memory>
#include <string>

namespace shell {

class AdProvider {
  public:
    virtual ~AdProvider() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady() const = 0;
    virtual void Show() = 0;
    // A match has ended (once per match, before the ad's readiness is asked).
    virtual void MatchEnded() {}
    // An ad covers the screen, or was closed in this frame: the game behind leaves its keys alone.
    virtual bool OnScreen() const { return false; }
};

class AdService {
  public:
    // Installs the provider for the rest of the run (null removes it).
    static void SetProvider(std::unique_ptr<AdProvider> provider);
    static AdProvider* Provider();

    static bool IsSupported();
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsReady();
    static void Show();
    static void MatchEnded();
    static bool OnScreen();
    // The deployment's game identifier, read from assets/ads.json ("" when it is missing).
    static const std::string& GameId();
};

}  // namespace shell
