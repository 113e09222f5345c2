#pragma once
// The ad provider of the desktop build: full-screen house ads for the game's other modes, drawn in the
// game's look, with a close button that appears after a short delay. Cards and timing come from
// assets/ads.json; a card whose scene is not in this build is skipped.
#include <string>
#include <vector>

#include "shell/ad_service.h"

namespace app {

struct HouseAdCard {
    std::string scene;
    std::string title;  // translation names
    std::string text;
    int colour = 0;
};

struct HouseAdConfig {
    std::string gameId;
    float closeDelaySec = 2.0f;
    // How often a card is ready: never for the first adFreeMatches matches of a run, and only once
    // minSecondsBetweenAds of real time have passed since the run started or the last card.
    int adFreeMatches = 1;
    float minSecondsBetweenAds = 240.0f;
    std::vector<HouseAdCard> cards;
};

// Reads assets/ads.json; a missing or broken file gives no cards (and a warning).
HouseAdConfig LoadHouseAdConfig();

class HouseAdProvider : public shell::AdProvider {
  public:
    HouseAdProvider();
    explicit HouseAdProvider(HouseAdConfig config);

    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode) override;
    // Initialised, a card to show, none on screen now, and the rate allows one.
    bool IsReady() const override;
    void Show() override;
    void MatchEnded() override { ++_matches; }
    bool OnScreen() const override;

  private:
    const HouseAdCard* NextCard() const;
    HouseAdConfig _config;
    bool _initialized = false;
    int _matches = 0;
    float _lastShownAt = 0.0f;  // real time: the run's start until a card was shown
    mutable std::size_t _next = 0;
};

}  // namespace app
