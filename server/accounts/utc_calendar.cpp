/*
 * Converts between epoch milliseconds and UTC calendar days or week starts, by counting whole days
 * and leaving the calendar rules to std::chrono.
 */
#include "accounts/utc_calendar.h"

#include <chrono>
#include <cstdio>

namespace server::accounts {

namespace {

// Rounds down where C++ division rounds toward zero, so times before 1970 land in the right day:
// for -1 ms, -1 / kDayMs is 0, and subtracting 1 gives day -1, 1969-12-31.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::string UtcDay(std::int64_t ms) {
    using namespace std::chrono;
    const year_month_day d{sys_days{days{FloorDiv(ms, kDayMs)}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

std::optional<std::int64_t> UtcDayStart(const std::string& day) {
    using namespace std::chrono;
    // Checking length, dashes and digits first means std::stoi below cannot throw.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
    for (std::size_t i = 0; i < day.size(); ++i) {
        if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) return std::nullopt;
    }
    const year_month_day d{year{std::stoi(day.substr(0, 4))},
                           month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                           std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    // Refuses well-formed dates that do not exist, such as 2023-02-29.
    if (!d.ok()) return std::nullopt;
    return static_cast<std::int64_t>(sys_days{d}.time_since_epoch().count()) * kDayMs;
}

std::int64_t UtcWeekStart(std::int64_t ms) {
    const std::int64_t day = FloorDiv(ms, kDayMs);
    // 1970-01-01 was a Thursday: three days after a Monday.
    const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    // For ms 0, day is 0 and sinceMonday is 3, giving day -3, Monday 1969-12-29.
    return (day - sinceMonday) * kDayMs;
}

}  // namespace server::accounts
