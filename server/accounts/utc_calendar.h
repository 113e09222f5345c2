#pragma once
// UTC days and ISO weeks for the daily board and the weekly leaderboards: plain arithmetic on
// milliseconds since the epoch, never the server's own time zone.
#include <cstdint>
#include <optional>
#include <string>

namespace server::accounts {

inline constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// "YYYY-MM-DD" of the UTC day holding `ms`.
std::string UtcDay(std::int64_t ms);
// The start (00:00 UTC) of a day given as "YYYY-MM-DD"; nullopt for anything but a real date so written.
std::optional<std::int64_t> UtcDayStart(const std::string& day);
// The start of the ISO week (Monday 00:00 UTC) holding `ms`.
std::int64_t UtcWeekStart(std::int64_t ms);

}  // namespace server::accounts
