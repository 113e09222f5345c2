#pragma once
// What a submitted replay claims about itself: the fields the server files a score under. Read before
// the replay is verified, so that anything not shaped like a replay is refused without running anything.
#include <cstdint>
#include <optional>
#include <string>

namespace server::accounts {

struct ReplayClaim {
    std::string matchId;                   // 32 lowercase hex digits
    std::optional<std::string> accountId;  // null: a guest's game
    std::string mode;                      // one of the game's modes
    std::optional<std::string> day;        // "YYYY-MM-DD", the daily board's (only and always for "daily")
    bool practice = false;                 // a daily board played again after the day's scored attempt
    bool ownRules = false;                 // played with command-line scene options (a board, a bot, ...)
    std::int64_t score = 0;
    std::string finishedAt;
    std::string digest;
};

// True for the modes a replay may name.
bool KnownMode(const std::string& mode);

// nullopt for anything but a replay object of the known format.
std::optional<ReplayClaim> ReadReplayClaim(const std::string& body);

}  // namespace server::accounts
