// What a submitted replay claims, as the score service reads it before anything runs: any body is
// either refused or read into a claim that keeps the promises the filing relies on.
#include "accounts/replay_claim.h"
#include "accounts/utc_calendar.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto claim = server::accounts::ReadReplayClaim(std::string(fuzz::Text(data, size)));
    if (!claim) return 0;
    FUZZ_CHECK(claim->matchId.size() == 32);
    for (const char c : claim->matchId) FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    FUZZ_CHECK(server::accounts::KnownMode(claim->mode));
    // A day is there exactly for the daily board, and is a real one that reads back the same.
    FUZZ_CHECK(claim->day.has_value() == (claim->mode == "daily"));
    if (claim->day) {
        const auto start = server::accounts::UtcDayStart(*claim->day);
        FUZZ_CHECK(start.has_value());
        FUZZ_CHECK(server::accounts::UtcDay(*start) == *claim->day);
        FUZZ_CHECK(server::accounts::UtcDay(*start + server::accounts::kDayMs - 1) == *claim->day);
    }
    FUZZ_CHECK(!claim->practice || claim->mode == "daily");
    return 0;
}
