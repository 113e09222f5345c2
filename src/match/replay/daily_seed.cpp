/*
 * Hashes a day's text into the board's seed, and formats moments as UTC days so that the local
 * time zone has no effect.
 */
#include "match/replay/daily_seed.h"

#include <sodium.h>

#include <array>
#include <ctime>

namespace bubbles {

std::uint64_t DailySeed(const std::string& day) {
    const std::string text = "bubbles-daily:" + day;
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::uint64_t seed = 0;
    // Each round moves the earlier bytes up: 01 then 02 gives 0x0102, and six rounds fill 48 bits.
    for (int i = 0; i < 6; ++i) seed = (seed << 8) | hash[static_cast<std::size_t>(i)];
    return seed;
}

std::string UtcDay(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

std::string UtcToday() { return UtcDay(std::chrono::system_clock::now()); }

}  // namespace bubbles
