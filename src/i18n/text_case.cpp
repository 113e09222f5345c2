#include "i18n/text_case.h"

namespace shell {
namespace {

char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;           // à … þ, but not ÷
    if (c == 0xFF) return 0x178;                                          // ÿ
    if (c >= 0x100 && c <= 0x137 && c != 0x131) return c & ~char32_t{1};  // Ā … ķ, pairs even/odd
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;             // Ĺ … ň, pairs odd/even
    if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};                // Ŋ … ŷ
    if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;             // ź ż ž
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;          // α … ω, but not final ς
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;                        // а … я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;                        // ѐ … џ
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one ASCII byte or well-formed two-byte sequence at text[i]; 0 for anything else, which is copied
// as it is (every letter mapped lies below U+0800).
std::size_t Decode(std::string_view text, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && i + 1 < text.size()) {
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if ((b1 & 0xC0) != 0x80) return 0;
        out = (char32_t{b0 & 0x1Fu} << 6) | (b1 & 0x3Fu);
        return 2;
    }
    return 0;
}

}  // namespace

std::string ToUpperUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(text, i, c);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        i += length;
        if (c == 0xDF) {
            out += "SS";
            continue;
        }
        AppendUtf8(out, UpperOf(c));
    }
    return out;
}

}  // namespace shell
