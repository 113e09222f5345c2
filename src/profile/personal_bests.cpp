/*
 * Stores a best score per account and mode, and Record reports how a new score compares with it.
 * Record reads the old value through Best before writing, so the outcome still holds the earlier
 * best.
 */
#include "profile/personal_bests.h"

#include "platform/prefs.h"
#include "profile/player_profile.h"

namespace bubbles {
namespace {
std::string Key(const std::string& accountId, const std::string& mode) { return accountId + "Best_" + mode; }
}  // namespace

const std::vector<std::string>& PersonalBests::Modes() {
    static const std::vector<std::string> modes = {"tap", "tapColumns", "gun", "arcade", "computer", "daily"};
    return modes;
}

std::optional<int> PersonalBests::Best(const std::string& accountId, const std::string& mode) {
    const std::string key = Key(accountId, mode);
    // Tells an account without a best from one whose stored best is 0.
    if (!platform::Prefs::HasKey(key)) return std::nullopt;
    return platform::Prefs::GetInt(key);
}

BestOutcome PersonalBests::Record(const std::string& accountId, const std::string& mode, int score) {
    BestOutcome out;
    out.previous = Best(accountId, mode);
    // Without a stored best any score is taken; an equal score is not. With 120 stored, 120 writes
    // nothing and 121 replaces it.
    const bool higher = !out.previous || score > *out.previous;
    // A first match of 0 points sets the best but is no "New best!".
    out.beaten = higher && score > 0;
    out.best = higher ? score : *out.previous;
    if (higher) platform::Prefs::SetInt(Key(accountId, mode), score);
    return out;
}

std::string PersonalBests::CurrentAccount() { return PlayerProfile::GetStringSetting("Id"); }

}  // namespace bubbles
