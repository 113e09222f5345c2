#pragma once
// The rank ladder: PlayerRaiting entries lowest first (assets/ranks.json), a rank's index being the value
// the profile holds in Rank, and the promotion rule that climbs it one rank at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"

namespace bubbles {

class PlayerProfile;

struct PlayerRaiting {
    // The rank title, shown as written.
    std::string Name;
    platform::SpriteRef Icon;
    // Minimum running totals to hold this rank.
    std::int32_t Classic = 0;
    std::int32_t Arcade = 0;
    std::int32_t Multiplayer = 0;
};

// Finds a sprite by name; nullptr when there is none.
using RankIconLookup = std::function<platform::SpriteRef(const std::string&)>;

class RankLadder {
  public:
    std::vector<PlayerRaiting> Entries;

    // True when the rank above currentIndex exists and the profile's three totals all reach it.
    bool CheckPromotionRank(const PlayerProfile& profile, int currentIndex) const;
    // Climbs from the bottom while the next rank is reached, writes the index to Rank and returns that
    // entry; nullptr (and nothing written) for an empty ladder.
    const PlayerRaiting* CalculateRaiting(PlayerProfile& profile) const;
};

// Reads {"ranks": [{"name", "icon", "classic", "arcade", "multiplayer"}, ...]}. False with a one-line
// reason when the file is missing, malformed, empty or its thresholds fall from one rank to the next.
bool ReadRankLadder(const std::string& path, const RankIconLookup& icons, RankLadder& out,
                    std::string& error);
// assets/ranks.json from the asset folder; an error line and a one-rank ladder when it cannot be read.
RankLadder LoadRankLadder(const RankIconLookup& icons);

}  // namespace bubbles
