#pragma once
// UTF-8 helpers for the text the game shows and the player types (English and German).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Number of code points; a broken sequence counts one per byte.
std::size_t Utf8Length(std::string_view s);
// Byte length of the sequence starting at s[i] (1 for a broken one).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
// Removes the last code point; nothing happens to an empty string.
void Utf8PopBack(std::string& s);
// Upper case for ASCII and Latin-1 letters (a-z, à-þ); ß and other letters stay as they are.
std::string Utf8ToUpper(std::string_view s);
// The first count code points.
std::string Utf8Prefix(std::string_view s, std::size_t count);

}  // namespace platform
