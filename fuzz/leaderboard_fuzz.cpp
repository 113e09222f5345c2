// A leaderboard answer from the account service: at most 100 rows, every row whole, names the window can
// draw, and the cached copy reads back the same.
#include "fuzz_support.h"
#include "net/leaderboard.h"
#include "net/wire/room_protocol.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto board = platform::ParseLeaderboard(std::string(fuzz::Text(data, size)));
    if (!board) return 0;
    FUZZ_CHECK(board->entries.size() <= platform::Leaderboard::kMaxEntries);
    for (const auto& e : board->entries) {
        FUZZ_CHECK(e.rank >= 1);
        FUZZ_CHECK(platform::net::IsValidUtf8(e.displayName));
        FUZZ_CHECK(platform::Utf8Length(e.displayName) <= 32);
    }
    if (board->me) FUZZ_CHECK(board->me->rank >= 1);
    const std::string text = platform::LeaderboardText(*board);
    const auto again = platform::ParseLeaderboard(text);
    FUZZ_CHECK(again && platform::LeaderboardText(*again) == text);
    return 0;
}
