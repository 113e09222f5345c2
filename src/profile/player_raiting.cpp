/*
 * Loads the rank ladder from JSON and works out which rank a profile's three score totals have
 * earned. ReadRankLadder accepts a ladder only if no threshold falls from one rank to the next,
 * and CalculateRaiting relies on this when it stops climbing at the first rank not reached.
 * LoadRankLadder puts a one-rank ladder in place of one that cannot be read, so its callers get at
 * least one entry.
 */
#include "profile/player_raiting.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"
#include "profile/player_profile.h"

namespace bubbles {

bool RankLadder::CheckPromotionRank(const PlayerProfile& profile, int currentIndex) const {
    // The size is cast before 1 is subtracted, so an empty ladder gives -1 and index 0 is refused
    // instead of the unsigned size wrapping round.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(Entries.size()) - 1) return false;
    const PlayerRaiting& next = Entries[static_cast<size_t>(currentIndex + 1)];
    return profile.ScoreClassic() >= next.Classic && profile.ScoreArcade() >= next.Arcade &&
           profile.ScoreMultiplayer() >= next.Multiplayer;
}

const PlayerRaiting* RankLadder::CalculateRaiting(PlayerProfile& profile) const {
    if (Entries.empty()) return nullptr;
    // Entry 0 is the starting point and its own thresholds are not tested. With Classic thresholds
    // 0, 100 and 300, the others 0 and a Classic total of 150, the climb passes 100, fails at 300
    // and ends at index 1. The check returns false on the last entry, so index stays inside the
    // ladder.
    int index = 0;
    while (index < static_cast<int>(Entries.size()) && CheckPromotionRank(profile, index)) ++index;
    profile.SetRank(index);
    return &Entries[static_cast<size_t>(index)];
}

bool ReadRankLadder(const std::string& path, const RankIconLookup& icons, RankLadder& out,
                    std::string& error) {
    nlohmann::json j;
    if (!platform::ReadJsonFile(path, j, error)) return false;
    RankLadder ladder;
    try {
        for (const auto& r : j.at("ranks")) {
            PlayerRaiting rank;
            // A rank without a name makes at() throw, which rejects the whole file through the
            // catch below; the icon may be absent.
            rank.Name = r.at("name").get<std::string>();
            platform::TakeJson(r, "classic", rank.Classic);
            platform::TakeJson(r, "arcade", rank.Arcade);
            platform::TakeJson(r, "multiplayer", rank.Multiplayer);
            if (r.contains("icon") && icons) rank.Icon = icons(r.at("icon").get<std::string>());
            ladder.Entries.push_back(std::move(rank));
        }
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (ladder.Entries.empty()) {
        error = path + ": the ladder needs at least one rank";
        return false;
    }
    // Equal thresholds pass; a fall in any one of the three fails. Otherwise a rank could be
    // reachable above one that is not, and the climb would stop short of it.
    for (size_t i = 1; i < ladder.Entries.size(); ++i) {
        const PlayerRaiting& a = ladder.Entries[i - 1];
        const PlayerRaiting& b = ladder.Entries[i];
        if (b.Classic < a.Classic || b.Arcade < a.Arcade || b.Multiplayer < a.Multiplayer) {
            error = path + ": rank \"" + b.Name + "\" asks less than the rank below it";
            return false;
        }
    }
    // The caller's ladder is replaced only after every check has passed, so a failed read leaves
    // it as it was.
    out = std::move(ladder);
    return true;
}

RankLadder LoadRankLadder(const RankIconLookup& icons) {
    RankLadder ladder;
    std::string error;
    if (ReadRankLadder(platform::Application::AssetDir() + "/ranks.json", icons, ladder, error))
        return ladder;
    platform::LogError("Rank ladder not loaded: " + error);
    // The failed read left ladder empty, so this becomes its one entry. Its thresholds stay 0 and
    // CalculateRaiting settles on index 0.
    PlayerRaiting only;
    only.Name = "Bubble Rookie";  // the ladder's first rank, which the catalogues name
    if (icons) only.Icon = icons("rank_0");
    ladder.Entries.push_back(std::move(only));
    return ladder;
}

}  // namespace bubbles
