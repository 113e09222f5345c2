#pragma once
// The daily board: one board per UTC day, the same on every device. Its seed is a pure function of the
// day's text, "YYYY-MM-DD": the first six bytes of SHA-256("bubbles-daily:" + day), big-endian, so it
// stays below 2^48 and reads exactly in any JSON reader.
#include <chrono>
#include <cstdint>
#include <string>

namespace bubbles {

std::uint64_t DailySeed(const std::string& day);
// The UTC day of a moment, as "YYYY-MM-DD".
std::string UtcDay(std::chrono::system_clock::time_point when);
std::string UtcToday();

}  // namespace bubbles
