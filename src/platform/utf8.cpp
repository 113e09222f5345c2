/*
 * Steps through UTF-8 text one sequence at a time, with Utf8SequenceLength deciding the size of
 * every step. It returns at least 1 and never reaches past the end, so the loops finish and broken
 * bytes pass through singly.
 */
#include "platform/utf8.h"

namespace platform {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// i must be below s.size(), as s[i] is read unchecked.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (c >= 0xF0 && c < 0xF8)
        len = 4;
    else if (c >= 0xE0)
        len = 3;
    else if (c >= 0xC0)
        len = 2;
    // Bytes from 0xF8 up took len 3 above and end here, as does a sequence cut off by the end of
    // the string.
    if (c >= 0xF8 || i + len > s.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 1;
    return len;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += Utf8SequenceLength(s, i)) ++n;
    return n;
}

void Utf8PopBack(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    // Walk back over continuation bytes, but only as far as one well-formed sequence reaches.
    while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i])) && s.size() - i < 4) --i;
    // For "a" followed by C3 A9, i stops at 1 and length 2 equals 3 - 1, so both bytes go. On a
    // mismatch only the last byte goes.
    if (Utf8SequenceLength(s, i) != s.size() - i) i = s.size() - 1;
    s.erase(i);
}

std::string Utf8ToUpper(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = Utf8SequenceLength(s, i);
        const auto c0 = static_cast<unsigned char>(s[i]);
        if (len == 1 && c0 >= 'a' && c0 <= 'z') {
            out += static_cast<char>(c0 - 32);
        } else if (len == 2 && c0 == 0xC3) {
            // U+00E0..U+00FE map to U+00C0..U+00DE, except the division sign U+00F7.
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            // C3 A9 (é) becomes C3 89 (É); C3 9F (ß) lies under the range and is kept.
            const bool lower = c1 >= 0xA0 && c1 <= 0xBE && c1 != 0xB7;
            out += static_cast<char>(c0);
            out += static_cast<char>(lower ? c1 - 0x20 : c1);
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string Utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < s.size(); ++n) i += Utf8SequenceLength(s, i);
    return std::string(s.substr(0, i));
}

}  // namespace platform
