#pragma once
// Upper-casing of UTF-8 interface texts (English, German, and the Latin and Cyrillic letters players' names
// use).
#include <string>
#include <string_view>

namespace shell {

// Letters of Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic are mapped to upper case, "ß" to "SS"
// as German print does; every other byte sequence (invalid UTF-8 included) is copied unchanged.
std::string ToUpperUtf8(std::string_view text);

}  // namespace shell
